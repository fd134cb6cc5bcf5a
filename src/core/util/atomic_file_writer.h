#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace vantry::core {

// Writes a file whole or not at all: the bytes go to a hidden temporary file in
// the target's folder, and Commit flushes it to disk and renames it over the
// target; without Commit the temporary file is removed and the target is
// untouched. Finished stretches are handed to the disk while writing goes on, so
// a large file never piles up unwritten in memory and the final flush has little
// left to do. Errors throw std::runtime_error naming the target and the reason.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(const void* data, std::size_t size);
    void Commit();
    const QString& Target() const { return target_; }

private:
    [[noreturn]] void Fail(const QString& reason);
    void HandOver();
    bool SyncRange(std::uint64_t offset, std::uint64_t length, unsigned int flags);

    QString target_;
    QByteArray tempPath_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::uint64_t handedOver_ = 0; // writing to disk has been started up to here
    std::uint64_t settled_ = 0; // on disk up to here
    bool handOver_ = true; // false where the file system cannot be asked to
};

} // namespace vantry::core
