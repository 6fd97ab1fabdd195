#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace parser {

// What the kernel reports about a file: enough to tell that it has not changed since.
// Two stamps of the same path compare equal only if the file is the same object (device,
// inode) with the same size, modification time and status-change time.
class FileStamp {
public:
    // The stamp of the file at `path`, or std::nullopt when it cannot be looked at.
    static std::optional<FileStamp> ofPath(const std::string& path);

    // The stamp of an open file descriptor, or std::nullopt on failure.
    static std::optional<FileStamp> ofDescriptor(int fd);

    // True when the file's last status change lies at least `margin` seconds before `now`.
    // Every change of a file sets its status-change time to the kernel's current time,
    // rounded down to the file system's granularity. Once a file is settled, any later change
    // therefore gives a different stamp; a file changed within the margin could be changed
    // again in the same clock tick and keep its stamp, so it must not be trusted.
    bool isSettled(const std::timespec& now, int marginSeconds) const;

    bool operator==(const FileStamp&) const = default;

private:
    FileStamp(std::uint64_t device, std::uint64_t inode, std::int64_t size, std::timespec modified,
              std::timespec changed);

    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t size_ = 0;
    std::int64_t modifiedSeconds_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
    std::int64_t changedSeconds_ = 0;
    std::int64_t changedNanoseconds_ = 0;
};

}  // namespace parser
