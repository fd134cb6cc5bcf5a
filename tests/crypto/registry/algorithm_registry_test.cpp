/*
 * Checks the algorithm registry and the catalogue functions against fixed tables of the thirteen
 * ciphers and ten hashes in settings-list order. The checks cover ids, names, key, block and hash
 * sizes, and display texts. Lookups by id must find an algorithm only in its own kind, and
 * factories by id must build fresh, uninitialized objects. Each registry is built locally, so the
 * tests share no state.
 */
#include "crypto/registry/algorithm_catalogue.h"
#include "crypto/registry/algorithm_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vantry::crypto {
namespace {

// One expected cipher, compared against both the registry object and the catalogue entry at the
// same index.
struct CipherRow {
    int id;
    std::u16string algorithm;
    int maxKeySize;
    int blockSize; // -1: stream cipher
};

struct HashRow {
    int id;
    std::u16string algorithm;
    int hashSize;
};

// In the order of the settings list.
const CipherRow kCipherRows[] = {
    { 9, u"Rijndael", 256, 128 },
    { 5, u"Blowfish", 448, 64 },
    { 7, u"Cast128", 128, 64 },
    { 23, u"DES", 64, 64 },
    { 20, u"Ice", 64, 64 },
    { 22, u"Ice2", 128, 64 },
    { 1, u"RC2", 1024, 64 },
    { 19, u"RC4", 2048, -1 },
    { 26, u"Serpent", 256, 128 },
    { 21, u"Thin Ice", 64, 64 },
    { 25, u"Tea", 128, 64 },
    { 24, u"3DES", 192, 64 },
    { 6, u"Twofish", 256, 128 },
};

// The same ids, names and sizes the hash catalogue test expects, in the same order.
const HashRow kHashRows[] = {
    { 14, u"Haval (256bit, 5 passes)", 256 },
    { 17, u"MD4", 128 },
    { 16, u"MD5", 128 },
    { 27, u"RipeMD-128", 128 },
    { 10, u"RipeMD-160", 160 },
    { 2, u"SHA1", 160 },
    { 28, u"SHA256", 256 },
    { 29, u"SHA384", 384 },
    { 30, u"SHA512", 512 },
    { 18, u"Tiger", 192 },
};

TEST(AlgorithmRegistry, HoldsEveryAlgorithmOnceInListOrderWithItsConstants)
{
    AlgorithmRegistry registry;
    std::set<int> ids;
    // A fatal check, because the loop indexes registry.Ciphers() by the table's index.
    ASSERT_EQ(registry.Ciphers().size(), std::size(kCipherRows));
    for (std::size_t i = 0; i < std::size(kCipherRows); ++i) {
        const auto& row = kCipherRows[i];
        TDCP_cipher* cipher = registry.Ciphers()[i];
        EXPECT_EQ(cipher->GetId(), row.id) << i;
        EXPECT_EQ(cipher->GetAlgorithm(), row.algorithm) << i;
        EXPECT_EQ(cipher->GetMaxKeySize(), row.maxKeySize) << i;
        // A null result marks a stream cipher and is compared as -1, so RC4's row expects no block
        // cipher.
        TDCP_blockcipher* block = AsBlockCipher(cipher);
        EXPECT_EQ(block ? block->GetBlockSize() : -1, row.blockSize) << i;
        EXPECT_FALSE(cipher->Initialized()) << i;
        EXPECT_EQ(CipherCatalogue()[i].id, row.id);
        EXPECT_EQ(registry.FindCipher(row.id), cipher);
        // A cipher id must not also resolve as a hash.
        EXPECT_EQ(registry.FindHash(row.id), nullptr);
        ids.insert(row.id);
    }
    ASSERT_EQ(registry.Hashes().size(), std::size(kHashRows));
    for (std::size_t i = 0; i < std::size(kHashRows); ++i) {
        const auto& row = kHashRows[i];
        TDCP_hash* hash = registry.Hashes()[i];
        EXPECT_EQ(hash->GetId(), row.id) << i;
        EXPECT_EQ(hash->GetAlgorithm(), row.algorithm) << i;
        EXPECT_EQ(hash->GetHashSize(), row.hashSize) << i;
        EXPECT_FALSE(hash->Initialized()) << i;
        EXPECT_EQ(HashCatalogue()[i].id, row.id);
        EXPECT_EQ(registry.FindHash(row.id), hash);
        EXPECT_EQ(registry.FindCipher(row.id), nullptr);
        ids.insert(row.id);
    }
    // 13 cipher ids plus 10 hash ids make 23, so any id shared between or within the tables
    // shrinks the set.
    EXPECT_EQ(ids.size(), 23u) << "ids are shared by hashes and ciphers and must be distinct";
    // Ids 0 and -1 appear in neither table, so both lookups must return null.
    EXPECT_EQ(registry.FindCipher(0), nullptr);
    EXPECT_EQ(registry.FindHash(-1), nullptr);
}

TEST(AlgorithmRegistry, DisplayNamesAreTheSettingsListTexts)
{
    const std::u16string ciphers[] = {
        u"Advanced Encryption Standard [AES, Rijndael]",
        u"Blowfish",
        u"CAST-128 [CAST-5]",
        u"Data Encryption Standard [DES]",
        u"Information Concealment Engine [ICE]",
        u"Information Concealment Engine 2 [ICE-2]",
        u"Ron\u2019s Code or Rivest\u2019s Cipher 2 [RC-2]",
        u"Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]",
        u"Serpent",
        u"Thin-ICE [Information Concealment Engine]",
        u"Tiny Encryption Algorithm [TEA]",
        u"Triple DES [3DES]",
        u"Twofish",
    };
    const std::u16string hashes[] = {
        u"Haval [256 Bit, 5 passes]",
        u"Message Digest 4 [MD-4]",
        u"Message Digest 5 [MD-5]",
        u"RIPEMD-128",
        u"RIPEMD-160",
        u"Secure Hash Algorithm 1 [SHA-1]",
        u"SHA-256 (SHA-2 family)",
        u"SHA-384 (SHA-2 family)",
        u"SHA-512 (SHA-2 family)",
        u"Tiger",
    };
    for (std::size_t i = 0; i < std::size(ciphers); ++i) {
        EXPECT_EQ(CipherCatalogue()[i].displayName, ciphers[i]);
        EXPECT_EQ(DisplayNameById(CipherCatalogue()[i].id), ciphers[i]);
    }
    for (std::size_t i = 0; i < std::size(hashes); ++i) {
        EXPECT_EQ(HashCatalogue()[i].displayName, hashes[i]);
        EXPECT_EQ(DisplayNameById(HashCatalogue()[i].id), hashes[i]);
    }
    // Id 3 is in neither table, so no display name is expected.
    EXPECT_TRUE(DisplayNameById(3).empty());
}

TEST(AlgorithmRegistry, FactoriesByIdMakeFreshObjectsOfThatClass)
{
    for (const auto& row : kCipherRows) {
        const TDCP_cipherclass make = CipherClassById(row.id);
        // A fatal check, because the next line calls the factory.
        ASSERT_NE(make, nullptr) << row.id;
        const auto cipher = make();
        EXPECT_EQ(cipher->GetId(), row.id);
        EXPECT_FALSE(cipher->Initialized());
        // This HashClassById returns a factory or null, and a cipher id must give null.
        EXPECT_EQ(HashClassById(row.id), nullptr);
    }
    for (const auto& row : kHashRows) {
        const TDCP_hashclass make = HashClassById(row.id);
        ASSERT_NE(make, nullptr) << row.id;
        EXPECT_EQ(make()->GetId(), row.id);
        EXPECT_EQ(CipherClassById(row.id), nullptr);
    }
    EXPECT_EQ(CipherClassById(3), nullptr);
    // Id 31 is in neither table.
    EXPECT_EQ(HashClassById(31), nullptr);
}

TEST(AlgorithmRegistry, EverySelfTestPasses)
{
    AlgorithmRegistry registry;
    for (TDCP_cipher* cipher : registry.Ciphers())
        EXPECT_TRUE(cipher->SelfTest()) << cipher->GetId();
    // Each object in the registry has to pass its own self-test. The id is printed to name a
    // failure.
    for (TDCP_hash* hash : registry.Hashes())
        EXPECT_TRUE(hash->SelfTest()) << hash->GetId();
}

} // namespace
} // namespace vantry::crypto
