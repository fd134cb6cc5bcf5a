/*
 * Implements the fill loop that gathers short reads into whole chunks, and the vector-backed
 * stream that reads from a cursor and appends on write.
 */
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace vantry::crypto {

std::size_t ReadUpTo(ByteStream& stream, void* buffer, std::size_t count)
{
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const std::size_t n = stream.Read(p + total, count - total);
        // A zero return is end of stream; stopping here ends the loop and returns the partial
        // count instead of spinning.
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

std::size_t MemoryByteStream::Read(void* buffer, std::size_t count)
{
    // Seek may set the position past the end; available is then 0 instead of an unsigned wrap.
    const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryByteStream::Write(const void* buffer, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // Writes always append at the end, whatever the read position is.
    bytes_.insert(bytes_.end(), p, p + count);
}

} // namespace vantry::crypto
