#pragma once

#include "byte_stream.h"
#include "dcp_hash.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantry::crypto {

// Abstract cipher. Concrete classes are final, expose kId, kMaxKeySize,
// AlgorithmName() and Create() as static members, call Burn() from their
// constructor (a new object is uninitialised with burnt key material) and from
// their destructor. Overrides of Init call the inherited Init first; overrides of
// Burn wipe their own key material first and then call the inherited Burn.
class TDCP_cipher {
public:
    TDCP_cipher() = default;
    TDCP_cipher(const TDCP_cipher&) = delete;
    TDCP_cipher& operator=(const TDCP_cipher&) = delete;
    virtual ~TDCP_cipher() = default;

    virtual int GetId() const { return -1; }
    virtual std::u16string GetAlgorithm() const { return {}; }
    virtual int GetMaxKeySize() const { return -1; }
    virtual bool SelfTest() { return false; }

    // Checks the key size (bits) and marks the object initialised; burns first when
    // already initialised. Throws EDCP_cipher "Invalid key size".
    virtual void Init(const void* Key, std::uint32_t Size, const void* InitVector);
    virtual void Burn() { fInitialized = false; }
    virtual void Reset() { }
    virtual void Encrypt(const void* Indata, void* Outdata, std::uint32_t Size)
    {
        (void)Indata;
        (void)Outdata;
        (void)Size;
    }
    virtual void Decrypt(const void* Indata, void* Outdata, std::uint32_t Size)
    {
        (void)Indata;
        (void)Outdata;
        (void)Size;
    }
    virtual std::u16string EncryptString(std::u16string_view Str);
    virtual std::u16string DecryptString(std::u16string_view Str);

    // Keys the cipher with the digest of Key under a fresh object of HashType.
    void InitStr(std::u16string_view Key, TDCP_hashclass HashType);

    // Transform Size bytes from InStream to OutStream in 8192-byte chunks, one
    // Encrypt/Decrypt call per chunk; return the number of bytes actually read.
    // Sizes are 64-bit so that files of 4 GiB and more are processed whole; the
    // chunking is the same at every size.
    std::uint64_t EncryptStream(ByteStream& InStream, ByteStream& OutStream, std::uint64_t Size);
    std::uint64_t DecryptStream(ByteStream& InStream, ByteStream& OutStream, std::uint64_t Size);

    int Id() const { return GetId(); }
    std::u16string Algorithm() const { return GetAlgorithm(); }
    int MaxKeySize() const { return GetMaxKeySize(); }
    bool Initialized() const { return fInitialized; }

protected:
    bool fInitialized = false;
};

using TDCP_cipherclass = std::unique_ptr<TDCP_cipher> (*)();

} // namespace vantry::crypto
