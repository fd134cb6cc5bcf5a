#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantry::crypto::test {

using Bytes = std::vector<std::uint8_t>;

// One-shot OpenSSL cipher run without padding ("AES-128-CBC", "DES-EDE3-ECB", ...).
Bytes OpenSslCrypt(
    const std::string& name, const Bytes& key, const Bytes& iv, const Bytes& data, bool encrypt);

// One-shot OpenSSL digest ("SHA256", "MD5", ...).
Bytes OpenSslDigest(const std::string& name, const Bytes& data);

// Deterministic filler bytes.
Bytes Pattern(std::size_t size, std::uint8_t seed = 1);

Bytes Xor(const Bytes& a, const Bytes& b, std::size_t size);

} // namespace vantry::crypto::test
