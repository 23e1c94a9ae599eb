# The engine's sources by half and by system, for lzh/CMakeLists.txt and for
# the Windows stub's own build (sfx/windows/), which compiles the portable
# read half with another compiler. Paths are relative to lzh/.
#   LZH_PORTABLE_READ_SOURCES  reading and decoding on any system
#   LZH_POSIX_READ_SOURCES     extraction and files on POSIX (lzh/os/, extract/)
#   LZH_WINDOWS_SOURCES        the Windows stub's own output side (os/windows/)
#   LZH_WRITE_SOURCES          the writing half
#   LZH_THREAD_SOURCES         of the POSIX read half, what runs on threads of its own,
#   LZH_ONE_THREAD_SOURCES     and what the Linux stub's one-thread copy links instead
set(LZH_PORTABLE_READ_SOURCES
  common/buffered_source.cpp
  common/byte_io.cpp
  common/crc16.cpp
  common/crc16_carryless.cpp
  common/crc16_combine.cpp
  common/crc16_table.cpp
  common/error.cpp
  format/ext_header.cpp
  format/header_common.cpp
  format/header_level0.cpp
  format/header_level1.cpp
  format/header_level2.cpp
  format/header_level3.cpp
  format/cp932_table.cpp
  format/header_reader.cpp
  format/lh1_adaptive_tree.cpp
  format/member_name.cpp
  format/method_table.cpp
  format/name_decode.cpp
  format/name_guess.cpp
  format/part_index.cpp
  decode/decoder.cpp
  decode/flat_decode.cpp
  decode/huffman_table.cpp
  decode/lh1_decoder.cpp
  decode/lh_decoder.cpp
  decode/lh_segment_decoder.cpp
  decode/lz5_decoder.cpp
  decode/lzs_decoder.cpp
  decode/pm1_decoder.cpp
  decode/pm2_decoder.cpp
  decode/stored_decoder.cpp
  read/archive_reader.cpp
  read/archive_resync.cpp
  read/archive_start.cpp
  extract/extract_report.cpp
  extract/macbinary_sink.cpp
  extract/safe_path.cpp
  extract/windows_names.cpp)
set(LZH_POSIX_READ_SOURCES
  read/archive_file.cpp
  read/parted_decode.cpp
  extract/extractor.cpp
  extract/file_workers.cpp
  extract/output_tree.cpp
  extract/worker_files.cpp
  os/descriptor_budget.cpp
  os/exit_on_signal.cpp
  os/fd_sink.cpp
  os/file_source.cpp
  os/process_umask.cpp
  os/sparse_file_sink.cpp
  os/temp_file.cpp
  os/temp_name.cpp
  os/temp_registry.cpp
  os/worker_pool.cpp
  os/write_behind_sink.cpp)
set(LZH_WINDOWS_SOURCES
  os/windows/windows_error.cpp
  os/windows/windows_extractor.cpp
  os/windows/windows_file_source.cpp
  os/windows/windows_output_folder.cpp
  os/windows/wide_text.cpp)
set(LZH_WRITE_SOURCES
  common/text_sink.cpp
  format/header_level0_write.cpp
  format/header_level1_write.cpp
  format/header_level2_write.cpp
  format/header_writer.cpp
  format/iconv_converter.cpp
  format/name_encode.cpp
  format/name_forms.cpp
  encode/encoder.cpp
  encode/huffman_builder.cpp
  encode/incompressible_probe.cpp
  encode/lh1_encoder.cpp
  encode/lh_block_encoder.cpp
  encode/lh_encoder.cpp
  write/archive_writer.cpp
  write/bit_joiner.cpp
  write/member_job.cpp
  write/spill_buffer.cpp)
set(LZH_THREAD_SOURCES extract/file_workers.cpp extract/worker_files.cpp os/worker_pool.cpp
                       os/write_behind_sink.cpp os/descriptor_budget.cpp
                       read/parted_decode.cpp)
set(LZH_ONE_THREAD_SOURCES extract/file_workers_none.cpp)
