/*
 * Compresses whole 64-byte blocks of SHA-1 and SHA-256 with the processor's SHA instructions on
 * x86 builds; elsewhere both entry points call the portable routines. Each function first
 * rearranges the state words into the lane layout the instructions keep. It then runs a block's
 * rounds four at a time, deriving the next four schedule words from the previous sixteen held in
 * four vectors, and adds the saved state back. The working state stays in registers across blocks
 * and is rearranged and written to state only after the last block, so zero blocks write it back
 * unchanged.
 */
#include "sha_compress.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace vantry::crypto::hashing {

namespace {

// The message words of four SHA-1 rounds in the order sha1rnds4 wants them: the
// first word in the top lane.
#define VANTRY_SHA1_LOAD(m, i)                                                                               \
    m = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * (i))), reverseBytes)

// Next four schedule words into m0 from the previous sixteen in m0..m3.
#define VANTRY_SHA1_SCHEDULE(m0, m1, m2, m3)                                                                 \
    m0 = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(m0, m1), m2), m3)

// Four rounds with function f; e holds E for the first of them plus the words (it
// may refer to previous, so it is evaluated before previous moves on).
#define VANTRY_SHA1_ROUNDS(f, e)                                                                             \
    do {                                                                                                     \
        const __m128i ew = e;                                                                                \
        previous = abcd;                                                                                     \
        abcd = _mm_sha1rnds4_epu32(abcd, ew, f);                                                             \
    } while (false)

} // namespace

// Compiled for the SHA and SSE4.1 targets only, so it may run only after
// ProcessorHasShaExtensions() returned true.
__attribute__((target("sha,sse4.1"))) void Sha1CompressShaExt(
    std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Byte-shuffle mask the load macro applies to each 16-byte group of the block; it stays in a
    // register for all blocks.
    const __m128i reverseBytes = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // a in the top lane, as the instructions keep it.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    // E sits alone in the top lane, where the round instructions read it, and the other lanes are
    // zero. The first group adds it to its words directly.
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    // With blocks zero the loop is skipped and the stores below write the same state back.
    for (; blocks != 0; --blocks, data += 64) {
        // Saved for the feed-forward after round 79.
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e0;
        __m128i m0, m1, m2, m3, previous;

        VANTRY_SHA1_LOAD(m0, 0);
        // Only the first group gets E plus its words by a plain add. Each later group gets its E
        // from sha1nexte, which rotates the top lane of previous (a as it stood four rounds
        // earlier) left by 30 and adds it to the top word. The immediate 0 to 3 selects the round
        // function and constant for each span of twenty rounds.
        VANTRY_SHA1_ROUNDS(0, _mm_add_epi32(e0, m0)); //  0- 3
        VANTRY_SHA1_LOAD(m1, 1);
        VANTRY_SHA1_ROUNDS(0, _mm_sha1nexte_epu32(previous, m1)); //  4- 7
        VANTRY_SHA1_LOAD(m2, 2);
        VANTRY_SHA1_ROUNDS(0, _mm_sha1nexte_epu32(previous, m2)); //  8-11
        VANTRY_SHA1_LOAD(m3, 3);
        VANTRY_SHA1_ROUNDS(0, _mm_sha1nexte_epu32(previous, m3)); // 12-15
        // The schedule starts once all sixteen words are loaded. Here m0..m3 hold words 0-15, and
        // this step overwrites m0 with words 16-19, so the vectors then hold words 4-19 in
        // rotating order. Each later call shifts the argument order by one.
        VANTRY_SHA1_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA1_ROUNDS(0, _mm_sha1nexte_epu32(previous, m0)); // 16-19
        VANTRY_SHA1_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA1_ROUNDS(1, _mm_sha1nexte_epu32(previous, m1)); // 20-23
        VANTRY_SHA1_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA1_ROUNDS(1, _mm_sha1nexte_epu32(previous, m2)); // 24-27
        VANTRY_SHA1_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA1_ROUNDS(1, _mm_sha1nexte_epu32(previous, m3)); // 28-31
        VANTRY_SHA1_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA1_ROUNDS(1, _mm_sha1nexte_epu32(previous, m0)); // 32-35
        VANTRY_SHA1_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA1_ROUNDS(1, _mm_sha1nexte_epu32(previous, m1)); // 36-39
        VANTRY_SHA1_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA1_ROUNDS(2, _mm_sha1nexte_epu32(previous, m2)); // 40-43
        VANTRY_SHA1_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA1_ROUNDS(2, _mm_sha1nexte_epu32(previous, m3)); // 44-47
        VANTRY_SHA1_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA1_ROUNDS(2, _mm_sha1nexte_epu32(previous, m0)); // 48-51
        VANTRY_SHA1_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA1_ROUNDS(2, _mm_sha1nexte_epu32(previous, m1)); // 52-55
        VANTRY_SHA1_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA1_ROUNDS(2, _mm_sha1nexte_epu32(previous, m2)); // 56-59
        VANTRY_SHA1_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA1_ROUNDS(3, _mm_sha1nexte_epu32(previous, m3)); // 60-63
        VANTRY_SHA1_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA1_ROUNDS(3, _mm_sha1nexte_epu32(previous, m0)); // 64-67
        VANTRY_SHA1_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA1_ROUNDS(3, _mm_sha1nexte_epu32(previous, m1)); // 68-71
        VANTRY_SHA1_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA1_ROUNDS(3, _mm_sha1nexte_epu32(previous, m2)); // 72-75
        VANTRY_SHA1_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA1_ROUNDS(3, _mm_sha1nexte_epu32(previous, m3)); // 76-79

        // The final E is derived from a four rounds before the end, just as between groups, plus
        // eSaved, which gives E its feed-forward.
        e0 = _mm_sha1nexte_epu32(previous, eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }

    // The inverse lane reversal restores a to d in memory order. E is read from the top lane.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

#undef VANTRY_SHA1_LOAD
#undef VANTRY_SHA1_SCHEDULE
#undef VANTRY_SHA1_ROUNDS

namespace {

// Words of one block, each big-endian word byte-swapped in its lane.
#define VANTRY_SHA256_LOAD(m, i)                                                                             \
    m = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * (i))), swapWords)

// Next four schedule words into m0 from the previous sixteen in m0..m3.
#define VANTRY_SHA256_SCHEDULE(m0, m1, m2, m3)                                                               \
    m0 = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(m0, m1), _mm_alignr_epi8(m3, m2, 4)), m3)

// Four rounds (g is the group number) with the words in m. Two rounds per
// instruction; the new CDGH is the old ABEF.
#define VANTRY_SHA256_ROUNDS(g, m)                                                                           \
    do {                                                                                                     \
        const __m128i wk                                                                                     \
            = _mm_add_epi32(m, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256K + 4 * (g))));        \
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);                                                        \
        abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));                               \
    } while (false)

} // namespace

// Same calling rule as Sha1CompressShaExt. Each sha256rnds2 runs two rounds, so a group of four
// needs two of them, and the two state halves swap roles between the calls.
__attribute__((target("sha,sse4.1"))) void Sha256CompressShaExt(
    std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Byte-shuffle mask for the load macro; it swaps the bytes of each big-endian word.
    const __m128i swapWords = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);

    // The instructions keep the state as ABEF and CDGH, a and c in the top lanes.
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    const __m128i hgfe
        = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // abef takes the upper half of hgfe as its low half and the lower half of dcba as its high
    // half. cdgh below takes the lower half of hgfe and the upper half of dcba.
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);

    // With blocks zero nothing runs and the rearranging stores below restore the input state.
    for (; blocks != 0; --blocks, data += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i m0, m1, m2, m3;

        VANTRY_SHA256_LOAD(m0, 0);
        // Group g reads kSha256K[4g..4g+3] with an aligned load, so the table must be 16-byte
        // aligned. The second rnds2 needs the upper two sums, which the shuffle moves into the low
        // lanes it reads.
        VANTRY_SHA256_ROUNDS(0, m0);
        VANTRY_SHA256_LOAD(m1, 1);
        VANTRY_SHA256_ROUNDS(1, m1);
        VANTRY_SHA256_LOAD(m2, 2);
        VANTRY_SHA256_ROUNDS(2, m2);
        VANTRY_SHA256_LOAD(m3, 3);
        VANTRY_SHA256_ROUNDS(3, m3);
        // For words 16-19, m2 and m3 hold words 8-15, and the four-byte align of m3 over m2 picks
        // words 9-12, the t-7 terms that sha256msg1 leaves out.
        VANTRY_SHA256_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA256_ROUNDS(4, m0);
        VANTRY_SHA256_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA256_ROUNDS(5, m1);
        VANTRY_SHA256_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA256_ROUNDS(6, m2);
        VANTRY_SHA256_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA256_ROUNDS(7, m3);
        VANTRY_SHA256_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA256_ROUNDS(8, m0);
        VANTRY_SHA256_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA256_ROUNDS(9, m1);
        VANTRY_SHA256_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA256_ROUNDS(10, m2);
        VANTRY_SHA256_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA256_ROUNDS(11, m3);
        VANTRY_SHA256_SCHEDULE(m0, m1, m2, m3);
        VANTRY_SHA256_ROUNDS(12, m0);
        VANTRY_SHA256_SCHEDULE(m1, m2, m3, m0);
        VANTRY_SHA256_ROUNDS(13, m1);
        VANTRY_SHA256_SCHEDULE(m2, m3, m0, m1);
        VANTRY_SHA256_ROUNDS(14, m2);
        VANTRY_SHA256_SCHEDULE(m3, m0, m1, m2);
        VANTRY_SHA256_ROUNDS(15, m3);

        // Feed-forward of both halves before the next block.
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }

    // Reverses the split into ABEF and CDGH with the inverse shuffles and halves, so state holds a
    // to h in order again.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i ghcd = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, ghcd, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(ghcd, feba, 8));
}

#undef VANTRY_SHA256_LOAD
#undef VANTRY_SHA256_SCHEDULE
#undef VANTRY_SHA256_ROUNDS

} // namespace vantry::crypto::hashing

#else

namespace vantry::crypto::hashing {

// Never selected on processors without the instructions.
void Sha1CompressShaExt(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    Sha1CompressPortable(state, data, blocks);
}

void Sha256CompressShaExt(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    Sha256CompressPortable(state, data, blocks);
}

} // namespace vantry::crypto::hashing

#endif
