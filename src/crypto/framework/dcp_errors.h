#pragma once

#include <stdexcept>

namespace vantry::crypto {

// The three error kinds of the cipher library. Their message texts are fixed.
class EDCP_hash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EDCP_cipher : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by the block cipher classes; a kind of cipher error.
class EDCP_blockcipher : public EDCP_cipher {
public:
    using EDCP_cipher::EDCP_cipher;
};

inline constexpr const char* kHashNotInitialized = "Hash not initialized";
inline constexpr const char* kInvalidKeySize = "Invalid key size";
inline constexpr const char* kDigestAllocation = "Unable to allocate sufficient memory for hash digest";
inline constexpr const char* kCipherNotInitialized = "Cipher not initialized";

} // namespace vantry::crypto
