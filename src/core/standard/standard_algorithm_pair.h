#pragma once

#include "crypto/framework/dcp_cipher.h"
#include "crypto/framework/dcp_hash.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace vantry::core {

// Fresh objects of a cipher class and a hash class, chosen by algorithm id.
struct StandardAlgorithmPair {
    std::unique_ptr<crypto::TDCP_cipher> cipher;
    std::unique_ptr<crypto::TDCP_hash> hash;

    // Throws std::runtime_error for an id that is no cipher or no hash.
    static StandardAlgorithmPair Create(int cipherId, int hashId);
};

} // namespace vantry::core
