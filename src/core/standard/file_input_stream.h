#pragma once

#include "core/engine/worker_job.h"
#include "crypto/framework/byte_stream.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vantry::core {

// A regular file read front to back through a large buffer, as the cipher's byte
// stream. Its size is taken when it is opened; progress is reported as a
// percentage of that size whenever the percentage changes. Before each stretch it
// reads, it asks cancelled and throws TransformCancelled when told to stop. Errors
// throw std::runtime_error naming the file and the reason.
class FileInputStream final : public crypto::ByteStream {
public:
    explicit FileInputStream(const QString& path, ProgressSink progress = {}, CancelCheck cancelled = {});
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    std::uint64_t Size() const { return size_; }
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;

private:
    void Refill();

    QString path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t delivered_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    ProgressSink progress_;
    CancelCheck cancelled_;
    int lastPercent_ = -1;
};

} // namespace vantry::core
