// standard_stream.h - an archive on standard input or output (--pipe).
//
// A pipe can be read once and not gone back over, while reading an archive
// walks its headers first and writing one puts headers right afterwards: so
// the archive passes through an unnamed temporary file, which vanishes with
// the process however it ends.
#pragma once

#include <cstdint>

#include "lzh/os/file_source.h"
#include "lzh/os/unique_fd.h"

namespace archiver {

// A file of no name in $TMPDIR (else /tmp), open for reading and writing.
// Throws CommandFailure when none can be made.
lzh::UniqueFd unnamedTempFile();

// Standard input, read to its end into such a file.
lzh::FileSource standardInputAsFile();

// Everything in `fd` from its start, written to standard output.
void copyToStandardOutput(int fd);

}  // namespace archiver
