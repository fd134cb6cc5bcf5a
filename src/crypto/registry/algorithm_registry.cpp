/*
 * Creates one object per catalogue entry, ciphers first and then hashes. Ownership stays in the
 * unique-pointer vectors, and parallel raw-pointer lists in catalogue order are what callers and
 * lookups use.
 */
#include "algorithm_registry.h"

#include "algorithm_catalogue.h"

namespace vantry::crypto {

AlgorithmRegistry::AlgorithmRegistry()
{
    for (const auto& entry : CipherCatalogue()) {
        ciphers_.push_back(entry.create());
        cipherList_.push_back(ciphers_.back().get());
    }
    for (const auto& entry : HashCatalogue()) {
        hashes_.push_back(entry.create());
        hashList_.push_back(hashes_.back().get());
    }
}

TDCP_cipher* AlgorithmRegistry::FindCipher(int id) const
{
    // A linear scan in catalogue order, so if two entries share an id, the earlier one is
    // returned.
    for (TDCP_cipher* cipher : cipherList_)
        if (cipher->GetId() == id)
            return cipher;
    return nullptr;
}

TDCP_hash* AlgorithmRegistry::FindHash(int id) const
{
    for (TDCP_hash* hash : hashList_)
        if (hash->GetId() == id)
            return hash;
    return nullptr;
}

} // namespace vantry::crypto
