#pragma once

#include "crypto/framework/dcp_blockcipher.h"
#include "crypto/framework/dcp_cipher.h"
#include "crypto/framework/dcp_hash.h"

#include <memory>
#include <vector>

namespace vantry::crypto {

// One object of every algorithm, kept for the owner's lifetime and listed in the
// order of the catalogue. The objects are shared by whoever asks; they carry keys
// and running digests, so one user at a time.
class AlgorithmRegistry {
public:
    AlgorithmRegistry();
    AlgorithmRegistry(const AlgorithmRegistry&) = delete;
    AlgorithmRegistry& operator=(const AlgorithmRegistry&) = delete;

    const std::vector<TDCP_cipher*>& Ciphers() const { return cipherList_; }
    const std::vector<TDCP_hash*>& Hashes() const { return hashList_; }

    // nullptr for an id that is not of that kind.
    TDCP_cipher* FindCipher(int id) const;
    TDCP_hash* FindHash(int id) const;

private:
    std::vector<std::unique_ptr<TDCP_cipher>> ciphers_;
    std::vector<std::unique_ptr<TDCP_hash>> hashes_;
    std::vector<TDCP_cipher*> cipherList_;
    std::vector<TDCP_hash*> hashList_;
};

// The block cipher behind a cipher object, or nullptr for the stream cipher.
inline TDCP_blockcipher* AsBlockCipher(TDCP_cipher* cipher)
{
    return dynamic_cast<TDCP_blockcipher*>(cipher);
}

} // namespace vantry::crypto
