#pragma once

#include "byte_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantry::crypto {

class TDCP_hash;

// A reference to a concrete hash class: makes a fresh, uninitialised object of it.
using TDCP_hashclass = std::unique_ptr<TDCP_hash> (*)();

// Abstract message digest. Concrete classes are final, expose their class constants
// as static members (kId, kHashSize, AlgorithmName(), Create()) and call Burn() from
// their destructor so that a running digest never outlives its object.
class TDCP_hash {
public:
    TDCP_hash() = default;
    TDCP_hash(const TDCP_hash&) = delete;
    TDCP_hash& operator=(const TDCP_hash&) = delete;
    virtual ~TDCP_hash() = default;

    virtual int GetId() const { return -1; }
    virtual std::u16string GetAlgorithm() const { return {}; }
    virtual int GetHashSize() const { return -1; }
    virtual bool SelfTest() { return false; }
    virtual void Init() { }
    virtual void Final(void* Digest) { (void)Digest; }
    virtual void Burn() { }
    virtual void Update(const void* Buffer, std::uint32_t Size)
    {
        (void)Buffer;
        (void)Size;
    }

    // Feeds Size bytes of Stream in 8192-byte chunks, one Update per chunk.
    void UpdateStream(ByteStream& Stream, std::uint64_t Size);
    // Feeds the first N bytes of the UTF-16LE form of Str, N being its code-unit count.
    void UpdateStr(std::u16string_view Str);

    int Id() const { return GetId(); }
    std::u16string Algorithm() const { return GetAlgorithm(); }
    int HashSize() const { return GetHashSize(); }
    bool Initialized() const { return fInitialized; }

protected:
    bool fInitialized = false;
};

} // namespace vantry::crypto
