#pragma once

#include "crypto/framework/dcp_hash.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantry::crypto::test {

using Bytes = std::vector<std::uint8_t>;

// One concrete hash class as the catalogue describes it.
struct HashClass {
    const char* label;
    TDCP_hashclass create;
    // The class's static constants, to be held against the catalogue's values.
    int staticId;
    int staticSize;
    std::u16string staticName;
};

// All ten classes, in catalogue order.
const std::vector<HashClass>& AllHashClasses();
const HashClass& HashClassById(int id);

Bytes ToBytes(const std::string& text);
std::string Hex(const Bytes& bytes);
Bytes RandomBytes(std::size_t size, std::mt19937& rng);

// Init, one Update over all of data, Final.
Bytes Digest(TDCP_hash& hash, const Bytes& data);
// Init, data fed in pieces of random sizes (empty pieces included), Final.
Bytes DigestInPieces(TDCP_hash& hash, const Bytes& data, std::mt19937& rng);

// The distinct sets of processor-specific paths usable here, from none (portable
// code everywhere) to all that the processor supports.
std::vector<unsigned> AccelerationLevels();

// The digest from an independent library (OpenSSL, else Crypto++), or nothing for
// a class none of them has in the same form.
std::optional<Bytes> OracleDigest(int id, const Bytes& data);

} // namespace vantry::crypto::test
