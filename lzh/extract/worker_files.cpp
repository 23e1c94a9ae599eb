// worker_files.cpp - a small file's decoding and file-system steps, and the
// numbered hand-over of names.
#include "lzh/extract/worker_files.h"

#include <sys/stat.h>

#include <ctime>

#include "lzh/os/sparse_file_sink.h"
#include "lzh/read/archive_reader.h"

namespace lzh {

Status fillFile(int dir, OutputTree::NewFile& file, std::span<const uint8_t> data,
                std::optional<int64_t> mtime) {
    SparseFileSink sink(file.fd.get());
    Status s = data.empty() ? Status{} : sink.write(data.data(), data.size());
    if (s) s = sink.finish();
    if (s && mtime) {
        struct timespec ts[2];
        ts[0].tv_sec = 0;
        ts[0].tv_nsec = UTIME_OMIT;
        ts[1].tv_sec = static_cast<time_t>(*mtime);
        ts[1].tv_nsec = 0;
        ::futimens(file.fd.get(), ts);
    }
    if (!s) OutputTree::discard(dir, file);
    return s;
}

FileTask::FileTask(OutputTree& tree, InOrderNaming& naming, uint64_t number, SettledFile f,
                   std::vector<uint8_t> packed)
    : settled(std::move(f)),
      tree_(tree),
      naming_(naming),
      number_(number),
      packed_(std::move(packed)) {}

void FileTask::run() {
    const SettledFile& f = settled;
    MemorySource stored(packed_);
    data.bytes.reserve(static_cast<size_t>(f.member.originalSize));
    status_ = decodeMemberData(f.member, stored, data);
    packed_ = {};
    if (status_) {
        auto made = tree_.createUnnamed(f.dir.fd, f.mode);
        if (made) {
            file_ = std::move(*made);
            made_ = true;
            status_ = fillFile(f.dir.fd, file_, data.bytes, f.mtime);
            data.bytes = {};
        } else if (!OutputTree::noUnnamedFiles(made.error()) &&
                   !OutputTree::outOfDescriptors(made.error())) {
            status_ = std::move(made).error();
        }  // else the caller writes the file itself, with a name or once descriptors are free
    }
    naming_.ready(*this);
}

void FileTask::giveName() {
    if (status_ && made_) status_ = tree_.commit(settled.dir.fd, file_, settled.name, false);
}

void InOrderNaming::ready(FileTask& t) {
    std::unique_lock lock(mu_);
    waiting_[t.number_ % kSlots] = &t;
    // One thread names at a time, without the lock: the others only leave
    // their file waiting and go on to their next.
    if (naming_) return;
    naming_ = true;
    while (FileTask* due = waiting_[next_ % kSlots]) {
        waiting_[next_ % kSlots] = nullptr;
        ++next_;
        lock.unlock();
        due->giveName();
        lock.lock();
    }
    naming_ = false;
}

}  // namespace lzh
