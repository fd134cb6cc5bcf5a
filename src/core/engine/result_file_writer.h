#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace vantry::core {

// A transform's result, written whole or not at all: the bytes go to a hidden
// temporary file beside the target, and Commit flushes it to disk and renames it
// over the target; without Commit the temporary file is removed and the target is
// untouched. Finished stretches are handed to the disk while the transform goes
// on, so a large result never piles up unwritten in memory and the final flush has
// little left to do. Errors throw std::runtime_error naming the target.
class ResultFileWriter {
public:
    explicit ResultFileWriter(const QString& target);
    ~ResultFileWriter();
    ResultFileWriter(const ResultFileWriter&) = delete;
    ResultFileWriter& operator=(const ResultFileWriter&) = delete;

    void Write(const void* data, std::size_t size);
    void Commit();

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
