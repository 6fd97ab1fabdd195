/*
 * Captures a file's identity (device and inode), size, and modification and status-change times
 * through stat or fstat, with null when the call fails. isSettled then tells whether the
 * status-change time lies at least a given number of seconds in the past.
 */
#include "parser/FileStamp.h"

#include <sys/stat.h>

namespace parser {

FileStamp::FileStamp(std::uint64_t device, std::uint64_t inode, std::int64_t size,
                     std::timespec modified, std::timespec changed)
    : device_(device),
      inode_(inode),
      size_(size),
      modifiedSeconds_(modified.tv_sec),
      modifiedNanoseconds_(modified.tv_nsec),
      changedSeconds_(changed.tv_sec),
      changedNanoseconds_(changed.tv_nsec) {}

std::optional<FileStamp> FileStamp::ofPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp(st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim);
}

std::optional<FileStamp> FileStamp::ofDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return FileStamp(st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim);
}

// Compares seconds first and nanoseconds only on a tie. For example, a change at 100.5 s with a
// margin of 2 is not settled at 102.4 and is settled at 102.5 or 103.0.
bool FileStamp::isSettled(const std::timespec& now, int marginSeconds) const {
    const std::int64_t settledAt = changedSeconds_ + marginSeconds;
    if (now.tv_sec != settledAt) return now.tv_sec > settledAt;
    return now.tv_nsec >= changedNanoseconds_;
}

}  // namespace parser
