/*
 * Non-virtual helpers that feed a stream or a UTF-16 string into the virtual Update of the
 * concrete digest.
 */
#include "dcp_hash.h"

#include <array>

namespace vantry::crypto {

namespace {
constexpr std::size_t kChunk = 8192;
}

void TDCP_hash::UpdateStream(ByteStream& Stream, std::uint64_t Size)
{
    std::array<std::uint8_t, kChunk> buffer;
    for (std::uint64_t i = 0; i < Size / kChunk; ++i) {
        // A short read hashes only the bytes returned; Size alone fixes the number of reads.
        const std::size_t n = ReadUpTo(Stream, buffer.data(), kChunk);
        Update(buffer.data(), static_cast<std::uint32_t>(n));
    }
    if (const std::size_t rest = static_cast<std::size_t>(Size % kChunk); rest != 0) {
        const std::size_t n = ReadUpTo(Stream, buffer.data(), rest);
        Update(buffer.data(), static_cast<std::uint32_t>(n));
    }
}

void TDCP_hash::UpdateStr(std::u16string_view Str)
{
    // N bytes of the UTF-16LE form for N code units: stored files depend on this.
    const std::size_t n = Str.size();
    std::uint8_t pair[2];
    // Two bytes per code unit while both fit within N: for N = 3, unit 0 gives both its bytes and
    // unit 1 only its low byte.
    for (std::size_t i = 0; 2 * i < n; ++i) {
        pair[0] = static_cast<std::uint8_t>(Str[i] & 0xFF);
        pair[1] = static_cast<std::uint8_t>(Str[i] >> 8);
        Update(pair, 2 * i + 1 < n ? 2 : 1);
    }
}

} // namespace vantry::crypto
