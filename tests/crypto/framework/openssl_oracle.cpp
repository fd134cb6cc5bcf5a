/*
 * Reference helpers for the tests: one-shot OpenSSL cipher and digest runs by algorithm name, a
 * deterministic byte filler and a byte-wise xor. OpenSslCrypt turns padding off, so for whole
 * blocks and for stream-like modes its output is as long as its input. Any OpenSSL failure throws
 * std::runtime_error.
 */
#include "openssl_oracle.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace vantry::crypto::test {

Bytes OpenSslCrypt(
    const std::string& name, const Bytes& key, const Bytes& iv, const Bytes& data, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, name.c_str(), nullptr), &EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!cipher || !ctx)
        throw std::runtime_error("OpenSSL cipher unavailable: " + name);
    // An empty iv is passed as nullptr, which suits ECB since it takes no IV.
    if (EVP_CipherInit_ex2(
            ctx.get(), cipher.get(), key.data(), iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0, nullptr)
        != 1)
        throw std::runtime_error("OpenSSL init failed: " + name);
    // With padding off, ECB and CBC input must be whole blocks, or EVP_CipherFinal_ex fails and
    // this throws.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // The 32 spare bytes leave room beyond data.size() for what Update and Final write, and the
    // vector is trimmed to len + fin afterwards.
    Bytes out(data.size() + 32);
    int len = 0;
    int fin = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &len, data.data(), static_cast<int>(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), out.data() + len, &fin) != 1)
        throw std::runtime_error("OpenSSL run failed: " + name);
    out.resize(static_cast<std::size_t>(len + fin));
    return out;
}

Bytes OpenSslDigest(const std::string& name, const Bytes& data)
{
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(
        EVP_MD_fetch(nullptr, name.c_str(), nullptr), &EVP_MD_free);
    if (!md)
        throw std::runtime_error("OpenSSL digest unavailable: " + name);
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, md.get(), nullptr) != 1)
        throw std::runtime_error("OpenSSL digest failed: " + name);
    out.resize(len);
    return out;
}

// Each seed starts its own sequence of shift-and-xor steps, and the low byte of the state after
// each step becomes one output byte. The same size and seed always give the same bytes.
Bytes Pattern(std::size_t size, std::uint8_t seed)
{
    Bytes out(size);
    std::uint32_t x = 0x9E3779B9u * (seed + 1u);
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return out;
}

// Reads size bytes from both a and b, so both must be at least that long.
Bytes Xor(const Bytes& a, const Bytes& b, std::size_t size)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
    return out;
}

} // namespace vantry::crypto::test
