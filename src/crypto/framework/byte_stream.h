#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantry::crypto {

// The small stream interface the bulk operations of hashes and ciphers work over.
// Read returns the number of bytes actually read (0 at the end); Write writes all
// bytes or throws.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* buffer, std::size_t count) = 0;
};

// A stream over a byte vector: reads from the current position, writes append.
class MemoryByteStream final : public ByteStream {
public:
    MemoryByteStream() = default;
    explicit MemoryByteStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t Position() const { return position_; }
    void Seek(std::size_t position) { position_ = position; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace vantry::crypto
