#pragma once

#include "crypto/framework/byte_stream.h"
#include "crypto/framework/dcp_cipher.h"
#include "crypto/framework/dcp_hash.h"
#include "random_source.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vantry::crypto {

// The standard-cipher file format: 8 random salt bytes, for a block cipher a
// random IV of one block, then the ciphertext of the whole source in CBC (block
// ciphers) or RC4, exactly as long as the source. The key is the digest of salt
// and password under the chosen hash, cut to the cipher's largest key. Nothing in
// the file names the algorithms or checks the password: a wrong choice decrypts to
// wrong bytes of the right length.

// Raised for a stream that ends before its header or before its stated size.
class StandardFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kStandardSaltBytes = 8;

// Salt plus IV: the number of bytes the encrypted form is longer than the source.
std::size_t StandardHeaderSize(const TDCP_cipher& Cipher);

// The digest of Salt and the password (its first N UTF-16LE bytes for N code
// units) under Hash, which is left burnt.
std::vector<std::uint8_t> DeriveStandardDigest(
    TDCP_hash& Hash, const std::uint8_t (&Salt)[kStandardSaltBytes], std::u16string_view Password);

// Writes salt, IV and the ciphertext of SourceSize bytes of Source to Target. The
// cipher is burnt afterwards, also on failure; Hash is left burnt.
void EncryptStandardStream(ByteStream& Source, std::uint64_t SourceSize, ByteStream& Target,
    TDCP_cipher& Cipher, TDCP_hash& Hash, std::u16string_view Password, RandomSource& Random);

// Reads salt and IV from Source, then decrypts the rest of its SourceSize bytes
// (header included) to Target. The cipher is burnt afterwards, also on failure.
void DecryptStandardStream(ByteStream& Source, std::uint64_t SourceSize, ByteStream& Target,
    TDCP_cipher& Cipher, TDCP_hash& Hash, std::u16string_view Password);

} // namespace vantry::crypto
