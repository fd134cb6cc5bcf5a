/*
 * Supplies the shared helpers for the hash tests. It provides a table of the ten hash classes,
 * byte and hex conversions, random input, whole and piecewise digesting, the list of distinct
 * acceleration levels, and reference digests. Reference digests come from OpenSSL for the
 * algorithms it is asked about and from Crypto++ for RipeMD-128 and Tiger. The OpenSSL providers
 * are loaded once, on the first reference digest, and unloaded at program exit.
 */
#include "hash_test_support.h"

#include "crypto/hashes/hash_acceleration.h"
#include "crypto/hashes/haval.h"
#include "crypto/hashes/md4.h"
#include "crypto/hashes/md5.h"
#include "crypto/hashes/ripemd128.h"
#include "crypto/hashes/ripemd160.h"
#include "crypto/hashes/sha1.h"
#include "crypto/hashes/sha256.h"
#include "crypto/hashes/sha512.h"
#include "crypto/hashes/tiger.h"

#include <cryptopp/ripemd.h>
#include <cryptopp/tiger.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <stdexcept>

namespace vantry::crypto::test {

namespace {

// Fills the HashClass fields in declaration order: label, factory, id, size and name, all taken
// from T's static members.
template <class T> HashClass Entry(const char* label)
{
    return { label, &T::Create, T::kId, T::kHashSize, T::AlgorithmName() };
}

// Returns null for ids without an OpenSSL name here, which makes OracleDigest try Crypto++ next.
const char* OpenSslName(int id)
{
    switch (id) {
    case TDCP_md4::kId:
        return "MD4";
    case TDCP_md5::kId:
        return "MD5";
    case TDCP_ripemd160::kId:
        return "RIPEMD160";
    case TDCP_sha1::kId:
        return "SHA1";
    case TDCP_sha256::kId:
        return "SHA256";
    case TDCP_sha384::kId:
        return "SHA384";
    case TDCP_sha512::kId:
        return "SHA512";
    default:
        return nullptr;
    }
}

// MD4 lives in the legacy provider; loading any provider explicitly stops the
// default one from loading by itself, so both are loaded, and unloaded at exit.
class OpenSslProviders {
public:
    // The legacy provider is loaded first. A null from either load is reported by Loaded, not
    // here.
    OpenSslProviders()
        : legacy_(OSSL_PROVIDER_load(nullptr, "legacy"))
        , default_(OSSL_PROVIDER_load(nullptr, "default"))
    {
    }
    ~OpenSslProviders()
    {
        // Only providers that actually loaded are unloaded.
        for (OSSL_PROVIDER* p : { legacy_, default_ }) {
            if (p != nullptr) {
                OSSL_PROVIDER_unload(p);
            }
        }
    }
    OpenSslProviders(const OpenSslProviders&) = delete;
    OpenSslProviders& operator=(const OpenSslProviders&) = delete;
    bool Loaded() const { return legacy_ != nullptr && default_ != nullptr; }

private:
    OSSL_PROVIDER* legacy_;
    OSSL_PROVIDER* default_;
};

Bytes OpenSslDigest(const char* name, const Bytes& data)
{
    // As a function-local static, the providers are loaded on first use and kept until program
    // exit.
    static const OpenSslProviders providers;
    if (!providers.Loaded()) {
        throw std::runtime_error("OpenSSL providers unavailable");
    }
    // The digest is fetched on each call and freed before the result is checked, so the error
    // paths below do not keep it.
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (md == nullptr) {
        throw std::runtime_error(std::string("OpenSSL has no ") + name);
    }
    // The buffer is sized from the fetched digest, for example 20 bytes for SHA1.
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int length = 0;
    const int ok = EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr);
    EVP_MD_free(md);
    // A success status alone is not enough. The written length must also fill the buffer exactly.
    if (ok != 1 || length != out.size()) {
        throw std::runtime_error(std::string("OpenSSL digest failed: ") + name);
    }
    return out;
}

template <class H> Bytes CryptoppDigest(const Bytes& data)
{
    H hash;
    Bytes out(H::DIGESTSIZE);
    hash.CalculateDigest(out.data(), data.data(), data.size());
    return out;
}

} // namespace

const std::vector<HashClass>& AllHashClasses()
{
    // Built once. The order must match the expected tables in the catalogue test, which compare
    // entries index by index.
    static const std::vector<HashClass> classes = {
        Entry<TDCP_haval>("Haval"),
        Entry<TDCP_md4>("MD4"),
        Entry<TDCP_md5>("MD5"),
        Entry<TDCP_ripemd128>("RipeMD128"),
        Entry<TDCP_ripemd160>("RipeMD160"),
        Entry<TDCP_sha1>("SHA1"),
        Entry<TDCP_sha256>("SHA256"),
        Entry<TDCP_sha384>("SHA384"),
        Entry<TDCP_sha512>("SHA512"),
        Entry<TDCP_tiger>("Tiger"),
    };
    return classes;
}

// Linear search over ten entries. An unknown id throws out_of_range rather than returning a null
// entry.
const HashClass& HashClassById(int id)
{
    for (const HashClass& c : AllHashClasses()) {
        if (c.staticId == id) {
            return c;
        }
    }
    throw std::out_of_range("no hash class with that id");
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes the high nibble first, for example 0x9c becomes "9c", so the output is twice the byte
// count.
std::string Hex(const Bytes& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

Bytes RandomBytes(std::size_t size, std::mt19937& rng)
{
    Bytes out(size);
    for (auto& b : out) {
        // Keeps only the low 8 bits of each generator output.
        b = static_cast<std::uint8_t>(rng());
    }
    return out;
}

Bytes Digest(TDCP_hash& hash, const Bytes& data)
{
    // GetHashSize is in bits, so 160 gives a 20-byte buffer.
    Bytes out(static_cast<std::size_t>(hash.GetHashSize() / 8));
    hash.Init();
    hash.Update(data.data(), static_cast<std::uint32_t>(data.size()));
    hash.Final(out.data());
    return out;
}

// Empty data means no Update at all, only Init and Final.
Bytes DigestInPieces(TDCP_hash& hash, const Bytes& data, std::mt19937& rng)
{
    Bytes out(static_cast<std::size_t>(hash.GetHashSize() / 8));
    hash.Init();
    std::size_t done = 0;
    while (done < data.size()) {
        // Mostly short pieces, so that buffered and direct blocks interleave.
        const std::size_t limit = rng() % 4 == 0 ? 300 : 70;
        // The cap at the remaining length makes the last piece end exactly at the end of data.
        const std::size_t piece = std::min<std::size_t>(rng() % limit, data.size() - done);
        hash.Update(data.data() + done, static_cast<std::uint32_t>(piece));
        done += piece;
    }
    hash.Final(out.data());
    return out;
}

std::vector<unsigned> AccelerationLevels()
{
    std::vector<unsigned> levels;
    // Three wishes: nothing, SHA instructions with AVX2, and everything. Each is cut down to what
    // the processor offers.
    for (const unsigned wanted : { 0u, unsigned { kHashShaInstructions | kHashAvx2 }, ~0u }) {
        unsigned level = wanted & ProcessorHashAcceleration();
        // AVX-512 without AVX2 is dropped, matching the refusal that the catalogue test expects
        // from LimitHashAcceleration.
        if ((level & kHashAvx2) == 0) {
            level &= ~unsigned { kHashAvx512 };
        }
        // Duplicates are removed. On a processor with only the SHA instructions, both later wishes
        // reduce to the same level, leaving {0, kHashShaInstructions}.
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) {
            levels.push_back(level);
        }
    }
    return levels;
}

// Haval is among the ten but has no source here, so it gets nullopt. Callers probe with empty data
// to find that out before relying on a value.
std::optional<Bytes> OracleDigest(int id, const Bytes& data)
{
    if (const char* name = OpenSslName(id)) {
        return OpenSslDigest(name, data);
    }
    switch (id) {
    case TDCP_ripemd128::kId:
        return CryptoppDigest<CryptoPP::RIPEMD128>(data);
    case TDCP_tiger::kId:
        return CryptoppDigest<CryptoPP::Tiger>(data);
    default:
        return std::nullopt;
    }
}

} // namespace vantry::crypto::test
