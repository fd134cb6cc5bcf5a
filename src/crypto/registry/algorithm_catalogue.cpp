/*
 * Lists every cipher and hash class with its id, display name and factory in two constant arrays
 * and answers lookups over them. The catalogue spans return these arrays as they are, so inserting
 * or reordering entries changes the positions callers see. Lookups by id scan linearly and return
 * the first match.
 */
#include "algorithm_catalogue.h"

#include "crypto/ciphers/blowfish.h"
#include "crypto/ciphers/cast128.h"
#include "crypto/ciphers/des.h"
#include "crypto/ciphers/ice.h"
#include "crypto/ciphers/rc2.h"
#include "crypto/ciphers/rc4.h"
#include "crypto/ciphers/rijndael.h"
#include "crypto/ciphers/serpent.h"
#include "crypto/ciphers/tea.h"
#include "crypto/ciphers/twofish.h"
#include "crypto/hashes/haval.h"
#include "crypto/hashes/md4.h"
#include "crypto/hashes/md5.h"
#include "crypto/hashes/ripemd128.h"
#include "crypto/hashes/ripemd160.h"
#include "crypto/hashes/sha1.h"
#include "crypto/hashes/sha256.h"
#include "crypto/hashes/sha512.h"
#include "crypto/hashes/tiger.h"

#include <array>

namespace vantry::crypto {

namespace {

// Takes the id and factory from the class's own kId and Create, so an entry cannot carry another
// class's id.
template <class Cipher> constexpr CipherEntry CipherOf(std::u16string_view name)
{
    return { Cipher::kId, name, &Cipher::Create };
}

template <class Hash> constexpr HashEntry HashOf(std::u16string_view name)
{
    return { Hash::kId, name, &Hash::Create };
}

// Kept in display-name order; a new entry shifts the position of every entry after it.
constexpr std::array kCiphers = {
    CipherOf<TDCP_rijndael>(u"Advanced Encryption Standard [AES, Rijndael]"),
    CipherOf<TDCP_blowfish>(u"Blowfish"),
    CipherOf<TDCP_cast128>(u"CAST-128 [CAST-5]"),
    CipherOf<TDCP_des>(u"Data Encryption Standard [DES]"),
    CipherOf<TDCP_ice>(u"Information Concealment Engine [ICE]"),
    CipherOf<TDCP_ice2>(u"Information Concealment Engine 2 [ICE-2]"),
    CipherOf<TDCP_rc2>(u"Ron\u2019s Code or Rivest\u2019s Cipher 2 [RC-2]"),
    CipherOf<TDCP_rc4>(u"Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]"),
    CipherOf<TDCP_serpent>(u"Serpent"),
    CipherOf<TDCP_thinice>(u"Thin-ICE [Information Concealment Engine]"),
    CipherOf<TDCP_tea>(u"Tiny Encryption Algorithm [TEA]"),
    CipherOf<TDCP_3des>(u"Triple DES [3DES]"),
    CipherOf<TDCP_twofish>(u"Twofish"),
};

constexpr std::array kHashes = {
    HashOf<TDCP_haval>(u"Haval [256 Bit, 5 passes]"),
    HashOf<TDCP_md4>(u"Message Digest 4 [MD-4]"),
    HashOf<TDCP_md5>(u"Message Digest 5 [MD-5]"),
    HashOf<TDCP_ripemd128>(u"RIPEMD-128"),
    HashOf<TDCP_ripemd160>(u"RIPEMD-160"),
    HashOf<TDCP_sha1>(u"Secure Hash Algorithm 1 [SHA-1]"),
    HashOf<TDCP_sha256>(u"SHA-256 (SHA-2 family)"),
    HashOf<TDCP_sha384>(u"SHA-384 (SHA-2 family)"),
    HashOf<TDCP_sha512>(u"SHA-512 (SHA-2 family)"),
    HashOf<TDCP_tiger>(u"Tiger"),
};

} // namespace

std::span<const CipherEntry> CipherCatalogue()
{
    return kCiphers;
}

std::span<const HashEntry> HashCatalogue()
{
    return kHashes;
}

// Returns the first cipher entry's factory with this id, or nullptr; a hash id also gives nullptr.
TDCP_cipherclass CipherClassById(int id)
{
    for (const auto& entry : kCiphers)
        if (entry.id == id)
            return entry.create;
    return nullptr;
}

TDCP_hashclass HashClassById(int id)
{
    for (const auto& entry : kHashes)
        if (entry.id == id)
            return entry.create;
    return nullptr;
}

// Ciphers are searched first, so if a cipher and a hash shared an id, the cipher's name would be
// returned.
std::u16string_view DisplayNameById(int id)
{
    for (const auto& entry : kCiphers)
        if (entry.id == id)
            return entry.displayName;
    for (const auto& entry : kHashes)
        if (entry.id == id)
            return entry.displayName;
    return {};
}

} // namespace vantry::crypto
