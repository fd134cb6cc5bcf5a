#pragma once

// OpenSSL and Crypto++ as oracles for the 64-bit block ciphers: the library's CBC
// (whole blocks as usual, a final partial block xored with E(last chain block)) is
// rebuilt from each oracle's own CBC and single-block encryption and compared with
// what the cipher under test produces, in one call and in two calls.

#include "crypto/framework/dcp_blockcipher.h"

#include <cryptopp/modes.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantry::crypto::test64 {

using Bytes = std::vector<std::uint8_t>;

inline Bytes RandomBytes(std::mt19937& rng, std::size_t n)
{
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

inline Bytes FromHex(std::string_view hex)
{
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    Bytes bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

// One oracle keyed with one key: CBC over whole blocks and a single-block encryption.
struct Oracle {
    std::function<Bytes(const Bytes& iv, const Bytes& data, bool encrypt)> cbc;
    std::function<Bytes(const Bytes& block)> encryptBlock;
};

using OracleFactory = std::function<Oracle(const Bytes& key)>;

// The legacy provider holds Blowfish, CAST5 and single DES; loading it explicitly
// stops the default provider from loading itself, so both are loaded (and unloaded
// at exit, which keeps the leak checker quiet).
inline void LoadOpenSslProviders()
{
    struct Providers {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
        ~Providers()
        {
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (base)
                OSSL_PROVIDER_unload(base);
        }
    };
    static const Providers providers;
    if (!providers.legacy || !providers.base)
        throw std::runtime_error("OpenSSL legacy provider not available");
}

inline Bytes OpenSslRun(const char* name, const Bytes& key, const Bytes* iv, const Bytes& data, bool encrypt)
{
    LoadOpenSslProviders();
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, name, nullptr), &EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!cipher || !ctx)
        throw std::runtime_error(std::string("OpenSSL cipher missing: ") + name);
    const int enc = encrypt ? 1 : 0;
    if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), nullptr, nullptr, enc, nullptr) != 1
        || EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1
        || EVP_CipherInit_ex2(ctx.get(), nullptr, key.data(), iv ? iv->data() : nullptr, enc, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw std::runtime_error(std::string("OpenSSL init failed: ") + name);
    Bytes out(data.size() + 16);
    int n = 0, m = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), out.data() + n, &m) != 1)
        throw std::runtime_error(std::string("OpenSSL run failed: ") + name);
    out.resize(static_cast<std::size_t>(n + m));
    return out;
}

// cbcName and ecbName as OpenSSL knows them, e.g. "BF-CBC" and "BF-ECB".
inline OracleFactory OpenSslOracle(std::string cbcName, std::string ecbName)
{
    return [=](const Bytes& key) {
        return Oracle {
            [=](const Bytes& iv, const Bytes& data, bool encrypt) {
                return OpenSslRun(cbcName.c_str(), key, &iv, data, encrypt);
            },
            [=](const Bytes& block) { return OpenSslRun(ecbName.c_str(), key, nullptr, block, true); },
        };
    };
}

template <class CppCipher> OracleFactory CryptoPpOracle()
{
    return [](const Bytes& key) {
        return Oracle {
            [key](const Bytes& iv, const Bytes& data, bool encrypt) {
                Bytes out(data.size());
                if (encrypt) {
                    typename CryptoPP::CBC_Mode<CppCipher>::Encryption e(key.data(), key.size(), iv.data());
                    e.ProcessData(out.data(), data.data(), data.size());
                } else {
                    typename CryptoPP::CBC_Mode<CppCipher>::Decryption d(key.data(), key.size(), iv.data());
                    d.ProcessData(out.data(), data.data(), data.size());
                }
                return out;
            },
            [key](const Bytes& block) {
                typename CppCipher::Encryption e(key.data(), key.size());
                Bytes out(8);
                e.ProcessBlock(block.data(), out.data());
                return out;
            },
        };
    };
}

// The library's CBC from an oracle: whole blocks through the oracle's CBC, a partial
// final block xored with the encryption of the last chaining block.
inline Bytes ExpectedCbc(const Oracle& oracle, const Bytes& iv, const Bytes& input, bool encrypt)
{
    const std::size_t whole = input.size() / 8 * 8;
    Bytes out = whole ? oracle.cbc(iv, Bytes(input.begin(), input.begin() + whole), encrypt) : Bytes();
    if (whole == input.size())
        return out;
    const Bytes& last = encrypt ? out : input;
    const Bytes chain = whole ? Bytes(last.begin() + whole - 8, last.begin() + whole) : iv;
    const Bytes pad = oracle.encryptBlock(chain);
    for (std::size_t i = whole; i < input.size(); ++i)
        out.push_back(static_cast<std::uint8_t>(input[i] ^ pad[i - whole]));
    return out;
}

// Random keys of keyBits (as passed to Init), oracleKey turning such a key into the
// oracle's form; random IVs and messages of random lengths with partial final blocks;
// each direction in one call and in two calls split at a block boundary.
inline void ExpectMatchesOracle(TDCP_blockcipher& cipher, std::uint32_t keyBits, const OracleFactory& factory,
    const std::function<Bytes(const Bytes&)>& oracleKey, std::mt19937& rng, int trials = 12)
{
    for (int t = 0; t < trials; ++t) {
        const Bytes key = RandomBytes(rng, keyBits / 8);
        const Bytes iv = RandomBytes(rng, 8);
        const std::size_t length = rng() % 200;
        const Bytes message = RandomBytes(rng, length);
        const Oracle oracle = factory(oracleKey(key));
        SCOPED_TRACE("key bits " + std::to_string(keyBits) + ", length " + std::to_string(length));

        for (const bool encrypt : { true, false }) {
            const Bytes expected = ExpectedCbc(oracle, iv, message, encrypt);
            auto run = [&](std::uint8_t* out, const std::uint8_t* in, std::uint32_t n) {
                encrypt ? cipher.Encrypt(in, out, n) : cipher.Decrypt(in, out, n);
            };
            cipher.Init(key.data(), keyBits, iv.data());
            Bytes once(length);
            run(once.data(), message.data(), static_cast<std::uint32_t>(length));
            EXPECT_EQ(once, expected) << (encrypt ? "encrypt" : "decrypt") << " in one call";

            cipher.Reset();
            const std::size_t split = length / 8 == 0 ? 0 : rng() % (length / 8 + 1) * 8;
            Bytes twice = message; // in place, as the stream operations do
            run(twice.data(), twice.data(), static_cast<std::uint32_t>(split));
            run(twice.data() + split, twice.data() + split, static_cast<std::uint32_t>(length - split));
            EXPECT_EQ(twice, expected) << (encrypt ? "encrypt" : "decrypt") << " split at " << split;
        }
    }
}

inline Bytes Same(const Bytes& key)
{
    return key;
}

} // namespace vantry::crypto::test64
