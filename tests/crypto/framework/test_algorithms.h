#pragma once

// Algorithms that exist only for the framework's tests: block ciphers whose single
// block is OpenSSL's (so every mode can be held against OpenSSL's own modes), a
// cipher and a hash that record what the bulk operations hand them, and hashes that
// break InitStr on purpose.

#include "crypto/framework/dcp_blockcipher.h"
#include "crypto/framework/dcp_cipher.h"
#include "crypto/framework/dcp_errors.h"
#include "crypto/framework/dcp_hash.h"
#include "openssl_oracle.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantry::crypto::test {

// B = 16: AES-128; B = 8: three-key Triple DES. Shorter keys are zero-padded.
// Batched adds the optional many-block entry points, so the modes' fast paths run.
template <std::size_t B, bool Batched = false>
class OpenSslBlockCipher final : public TDCP_blockcipherT<OpenSslBlockCipher<B, Batched>, B> {
public:
    static constexpr int kMaxKeySize = B == 16 ? 128 : 192;
    static constexpr std::size_t kKeyBytes = kMaxKeySize / 8;

    static std::string ModeName(const char* mode)
    {
        return (B == 16 ? "AES-128-" : "DES-EDE3-") + std::string(mode);
    }

    OpenSslBlockCipher() { this->Burn(); }
    ~OpenSslBlockCipher() override
    {
        this->Burn();
        EVP_CIPHER_CTX_free(enc_);
        EVP_CIPHER_CTX_free(dec_);
    }

    int GetMaxKeySize() const override { return kMaxKeySize; }

    void Burn() override
    {
        key.assign(kKeyBytes, 0);
        keyBits = 0;
        TDCP_blockcipherT<OpenSslBlockCipher<B, Batched>, B>::Burn();
    }

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const { Run(enc_, in, out); }
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const { Run(dec_, in, out); }

    void EncryptBlocksCBC(
        const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const requires Batched
    {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t t[B];
            for (std::size_t j = 0; j < B; ++j)
                t[j] = static_cast<std::uint8_t>(in[i * B + j] ^ chain[j]);
            Run(enc_, t, out + i * B);
            std::memcpy(chain, out + i * B, B);
        }
    }
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const requires Batched
    {
        for (std::size_t i = 0; i < n; ++i)
            Run(dec_, in + i * B, out + i * B);
    }

    // What the last key schedule was given, zero-padded to the full key.
    Bytes key = Bytes(kKeyBytes, 0);
    std::uint32_t keyBits = 0;

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override
    {
        keyBits = Size;
        key.assign(kKeyBytes, 0);
        std::memcpy(key.data(), Key, Size / 8);
        if (enc_ == nullptr) {
            enc_ = EVP_CIPHER_CTX_new();
            dec_ = EVP_CIPHER_CTX_new();
        }
        std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
            EVP_CIPHER_fetch(nullptr, ModeName("ECB").c_str(), nullptr), &EVP_CIPHER_free);
        if (!cipher || EVP_EncryptInit_ex2(enc_, cipher.get(), key.data(), nullptr, nullptr) != 1
            || EVP_DecryptInit_ex2(dec_, cipher.get(), key.data(), nullptr, nullptr) != 1)
            throw std::runtime_error("OpenSSL block cipher unavailable");
        EVP_CIPHER_CTX_set_padding(enc_, 0);
        EVP_CIPHER_CTX_set_padding(dec_, 0);
    }

private:
    static void Run(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::uint8_t* out)
    {
        int len = 0;
        if (EVP_CipherUpdate(ctx, out, &len, in, static_cast<int>(B)) != 1 || len != static_cast<int>(B))
            throw std::runtime_error("OpenSSL block failed");
    }

    EVP_CIPHER_CTX* enc_ = nullptr;
    EVP_CIPHER_CTX* dec_ = nullptr;
};

// A stream-like cipher that records the size of every Encrypt/Decrypt call and
// xors the data with a constant, so the bytes that went through can be checked.
class RecordingCipher final : public TDCP_cipher {
public:
    static constexpr std::uint8_t kMask = 0xA5;
    int GetMaxKeySize() const override { return 64; }
    void Encrypt(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        encryptCalls.push_back(Size);
        Apply(Indata, Outdata, Size);
    }
    void Decrypt(const void* Indata, void* Outdata, std::uint32_t Size) override
    {
        decryptCalls.push_back(Size);
        Apply(Indata, Outdata, Size);
    }
    std::vector<std::uint32_t> encryptCalls;
    std::vector<std::uint32_t> decryptCalls;

private:
    static void Apply(const void* Indata, void* Outdata, std::uint32_t Size)
    {
        const auto* in = static_cast<const std::uint8_t*>(Indata);
        auto* out = static_cast<std::uint8_t*>(Outdata);
        for (std::uint32_t i = 0; i < Size; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] ^ kMask);
    }
};

// Records every byte and the size of every non-empty Update.
class RecordingHash final : public TDCP_hash {
public:
    int GetHashSize() const override { return 128; }
    void Init() override { fInitialized = true; }
    void Update(const void* Buffer, std::uint32_t Size) override
    {
        if (Size == 0)
            return;
        const auto* p = static_cast<const std::uint8_t*>(Buffer);
        fed.insert(fed.end(), p, p + Size);
        updates.push_back(Size);
    }
    Bytes fed;
    std::vector<std::uint32_t> updates;
};

// A real digest by OpenSSL name.
template <const char* Name, int Bits> class OpenSslHash final : public TDCP_hash {
public:
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<OpenSslHash>(); }
    int GetHashSize() const override { return Bits; }
    void Init() override
    {
        data_.clear();
        fInitialized = true;
    }
    void Update(const void* Buffer, std::uint32_t Size) override
    {
        if (!fInitialized)
            throw EDCP_hash(kHashNotInitialized);
        const auto* p = static_cast<const std::uint8_t*>(Buffer);
        data_.insert(data_.end(), p, p + Size);
    }
    void Final(void* Digest) override
    {
        if (!fInitialized)
            throw EDCP_hash(kHashNotInitialized);
        const Bytes d = OpenSslDigest(Name, data_);
        std::memcpy(Digest, d.data(), d.size());
        Burn();
    }
    void Burn() override
    {
        data_.clear();
        fInitialized = false;
    }

private:
    Bytes data_;
};

inline constexpr char kSha256[] = "SHA256";
inline constexpr char kMd5[] = "MD5";
using TestSha256 = OpenSslHash<kSha256, 256>;
using TestMd5 = OpenSslHash<kMd5, 128>;

// A hash of the given digest size whose Final optionally throws; its digest is
// all 0x11 bytes.
template <int Bits, bool ThrowsInFinal> class BrokenHash final : public TDCP_hash {
public:
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<BrokenHash>(); }
    int GetHashSize() const override { return Bits; }
    void Init() override { fInitialized = true; }
    void Final(void* Digest) override
    {
        if (ThrowsInFinal)
            throw std::runtime_error("digest failure");
        std::memset(Digest, 0x11, static_cast<std::size_t>(Bits / 8));
        fInitialized = false;
    }
};

inline std::unique_ptr<TDCP_hash> NoHash()
{
    return nullptr;
}

} // namespace vantry::crypto::test
