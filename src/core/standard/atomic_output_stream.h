#pragma once

#include "core/util/atomic_file_writer.h"
#include "crypto/framework/byte_stream.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vantry::core {

// The cipher's output stream over a file written whole or not at all: bytes are
// gathered in a buffer and go to a temporary file beside the target; Commit puts
// the complete file in place (flushed to disk first, unless deferred). Without Commit nothing is left behind
// and an earlier target is untouched. Errors throw std::runtime_error naming the target.
class AtomicOutputStream final : public crypto::ByteStream {
public:
    explicit AtomicOutputStream(const QString& target,
        AtomicFileWriter::Durability durability = AtomicFileWriter::Durability::AtCommit);
    ~AtomicOutputStream() override;
    AtomicOutputStream(const AtomicOutputStream&) = delete;
    AtomicOutputStream& operator=(const AtomicOutputStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    void Commit();
    std::uint64_t BytesWritten() const { return written_; }

private:
    void Flush();

    AtomicFileWriter writer_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

// Where a routine writes when asked for target: the file a symbolic link leads to,
// else target itself. Throws std::runtime_error when something other than a
// regular file is there (a folder, a device such as /dev/full), which must never
// be replaced.
QString WritableTargetPath(const QString& target);

} // namespace vantry::core
