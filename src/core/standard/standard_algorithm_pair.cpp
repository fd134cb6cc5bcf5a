/*
 * Builds a new cipher object and a new hash object from algorithm ids, so each caller owns objects
 * of its own. It throws when either id has no class, checking the cipher first.
 */
#include "standard_algorithm_pair.h"

#include "crypto/registry/algorithm_catalogue.h"

namespace vantry::core {

StandardAlgorithmPair StandardAlgorithmPair::Create(int cipherId, int hashId)
{
    const crypto::TDCP_cipherclass cipherClass = crypto::CipherClassById(cipherId);
    const crypto::TDCP_hashclass hashClass = crypto::HashClassById(hashId);
    if (cipherClass == nullptr)
        throw std::runtime_error("No cipher is selected");
    if (hashClass == nullptr)
        throw std::runtime_error("No hash is selected");
    return { cipherClass(), hashClass() };
}

} // namespace vantry::core
