#pragma once

#include "hash_bytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantry::crypto::hashing {

// One input block of a digest with its fill index. Compress is called as
// compress(const std::uint8_t* blocks, std::size_t count) on whole blocks: from the
// buffer when it fills, straight from the caller's data otherwise, which gives the
// same result as copying everything through the buffer.
template <std::size_t BlockBytes> class HashBlockBuffer {
public:
    static constexpr std::size_t kBlockBytes = BlockBytes;

    template <class Compress> void Absorb(const std::uint8_t* data, std::size_t size, Compress&& compress)
    {
        if (size == 0) {
            return;
        }
        if (index_ != 0) {
            const std::size_t take = std::min(BlockBytes - index_, size);
            std::memcpy(block_.data() + index_, data, take);
            index_ += take;
            data += take;
            size -= take;
            if (index_ < BlockBytes) {
                return;
            }
            compress(block_.data(), std::size_t { 1 });
            index_ = 0;
        }
        if (const std::size_t whole = size / BlockBytes; whole != 0) {
            compress(data, whole);
            data += whole * BlockBytes;
            size -= whole * BlockBytes;
        }
        if (size != 0) {
            std::memcpy(block_.data(), data, size);
            index_ = size;
        }
    }

    // Starts the padding: puts padByte at the fill index and zeros up to tailOffset,
    // first compressing a block of its own when the byte lands at or past tailOffset.
    // The caller writes the tail from tailOffset on and compresses Block().
    template <class Compress> void PadTo(std::uint8_t padByte, std::size_t tailOffset, Compress&& compress)
    {
        block_[index_] = padByte;
        ++index_;
        if (index_ > tailOffset) {
            std::memset(block_.data() + index_, 0, BlockBytes - index_);
            compress(block_.data(), std::size_t { 1 });
            index_ = 0;
        }
        std::memset(block_.data() + index_, 0, tailOffset - index_);
        index_ = tailOffset;
    }

    std::uint8_t* Block() { return block_.data(); }
    std::size_t Index() const { return index_; }

    void Wipe()
    {
        SecureZero(block_.data(), BlockBytes);
        index_ = 0;
    }

private:
    std::array<std::uint8_t, BlockBytes> block_ {};
    std::size_t index_ = 0;
};

} // namespace vantry::crypto::hashing
