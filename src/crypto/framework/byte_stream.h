#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vantry::crypto {

// The small stream interface the bulk operations of hashes and ciphers work over.
// Read returns the number of bytes actually read, 0 at the end; it may return fewer
// than asked before the end. Write writes all bytes or throws.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* buffer, std::size_t count) = 0;
};

// Reads until count bytes are in or the stream is at its end; returns the number
// read. The chunks of the bulk operations are cut with it, so that a stream that
// delivers its bytes piecemeal still gives whole 8192-byte chunks: ciphertext must
// depend on the data alone, never on how the stream happened to deliver it.
std::size_t ReadUpTo(ByteStream& stream, void* buffer, std::size_t count);

// A stream over a byte vector: reads from the current position, writes append.
class MemoryByteStream final : public ByteStream {
public:
    MemoryByteStream() = default;
    explicit MemoryByteStream(std::vector<std::uint8_t> bytes)
        : bytes_(std::move(bytes))
    {
    }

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
