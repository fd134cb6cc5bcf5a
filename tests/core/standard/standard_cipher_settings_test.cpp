/*
 * Tests StandardCipherSettings, which works on DAV.ini in Vantry/System. It holds fixed cipher and
 * hash lists with one shared algorithm object each, and selects them by index. It also keeps a
 * separate selected text that moves only when the list change handlers run. Load reads the SCN and
 * SHN positions from the MECHANISM section, and Save rewrites just those keys. Properties and
 * GetFileHash depend on the current pair.
 */
#include "core/standard/standard_cipher_settings.h"

#include "core/util/ini_file.h"
#include "standard_test_files.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/sha.h>

using namespace vantry::core;
using vantry::test::ReadFile;
using vantry::test::WriteFile;

namespace {

const QString kRijndael = QStringLiteral("Advanced Encryption Standard [AES, Rijndael]");

class Settings : public ::testing::Test {
protected:
    // The Vantry/System folder does not exist until Load or Save creates it.
    QString Dav() const { return dir.filePath(QStringLiteral("Vantry/System/DAV.ini")); }
    QTemporaryDir dir;
};

TEST_F(Settings, ListsHoldEveryAlgorithmOnceInTheStoredOrder)
{
    StandardCipherSettings settings(Dav());
    const QStringList ciphers {
        kRijndael,
        QStringLiteral("Blowfish"),
        QStringLiteral("CAST-128 [CAST-5]"),
        QStringLiteral("Data Encryption Standard [DES]"),
        QStringLiteral("Information Concealment Engine [ICE]"),
        QStringLiteral("Information Concealment Engine 2 [ICE-2]"),
        QString::fromUtf16(u"Ron\u2019s Code or Rivest\u2019s Cipher 2 [RC-2]"),
        QString::fromUtf16(u"Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]"),
        QStringLiteral("Serpent"),
        QStringLiteral("Thin-ICE [Information Concealment Engine]"),
        QStringLiteral("Tiny Encryption Algorithm [TEA]"),
        QStringLiteral("Triple DES [3DES]"),
        QStringLiteral("Twofish"),
    };
    // Algorithm ids in the same order as the names above, so cipherIds[i] belongs to ciphers[i].
    const int cipherIds[] = { 9, 5, 7, 23, 20, 22, 1, 19, 26, 21, 25, 24, 6 };
    const QStringList hashes {
        QStringLiteral("Haval [256 Bit, 5 passes]"),
        QStringLiteral("Message Digest 4 [MD-4]"),
        QStringLiteral("Message Digest 5 [MD-5]"),
        QStringLiteral("RIPEMD-128"),
        QStringLiteral("RIPEMD-160"),
        QStringLiteral("Secure Hash Algorithm 1 [SHA-1]"),
        QStringLiteral("SHA-256 (SHA-2 family)"),
        QStringLiteral("SHA-384 (SHA-2 family)"),
        QStringLiteral("SHA-512 (SHA-2 family)"),
        QStringLiteral("Tiger"),
    };
    const int hashIds[] = { 14, 17, 16, 27, 10, 2, 28, 29, 30, 18 };

    EXPECT_EQ(settings.CipherNames(), ciphers);
    EXPECT_EQ(settings.HashNames(), hashes);
    for (int i = 0; i < ciphers.size(); ++i) {
        settings.SetCipherIndex(i);
        EXPECT_EQ(settings.Cipher()->GetId(), cipherIds[i]) << i;
        // Pointer equality: Cipher() returns the object held in Algorithms(), not a new one per
        // call.
        EXPECT_EQ(settings.Cipher(), settings.Algorithms().Ciphers()[static_cast<std::size_t>(i)])
            << "one object each";
        EXPECT_EQ(settings.CipherText(), ciphers[i]);
    }
    for (int i = 0; i < hashes.size(); ++i) {
        settings.SetHashIndex(i);
        EXPECT_EQ(settings.Hash()->GetId(), hashIds[i]) << i;
        EXPECT_EQ(settings.HashText(), hashes[i]);
    }
}

TEST_F(Settings, StartsWithRijndaelAndHavalAndOnlyTheCipherTextTaken)
{
    StandardCipherSettings settings(Dav());
    EXPECT_EQ(settings.CipherIndex(), 0);
    EXPECT_EQ(settings.HashIndex(), 0);
    EXPECT_EQ(settings.SelectedCipher(), kRijndael);
    // At start only the cipher text counts as selected; the hash selection stays empty.
    EXPECT_EQ(settings.SelectedHash(), QString());
    EXPECT_EQ(StandardCipherSettings::CipherModeText(), QStringLiteral("Cipher Block Chaining [CBC]"));
}

TEST_F(Settings, PropertiesFollowTheSelectedPair)
{
    struct Case {
        int cipher, hash;
        const char *key, *block, *hashSize;
    };
    // The key size is the digest size cut to what the cipher takes. For example, Twofish with
    // SHA-512 gives 256 of 512 bits. With no hash, both key and hash size show N/A.
    const Case cases[] = {
        { 0, 0, "256 Bits", "128 Bits", "256 Bits" }, // Rijndael, HAVAL
        { 7, 8, "512 Bits", "N/A", "512 Bits" }, // RC4 keeps the whole SHA-512 digest
        { 3, 2, "64 Bits", "64 Bits", "128 Bits" }, // DES cuts MD5
        { 1, 7, "384 Bits", "64 Bits", "384 Bits" }, // Blowfish, SHA-384
        { 11, 5, "160 Bits", "64 Bits", "160 Bits" }, // Triple DES, SHA-1
        { 12, 8, "256 Bits", "128 Bits", "512 Bits" }, // Twofish cuts SHA-512
        { 0, -1, "N/A", "128 Bits", "N/A" }, // no hash selected
    };
    StandardCipherSettings settings(Dav());
    for (const Case& c : cases) {
        settings.SetCipherIndex(c.cipher);
        settings.SetHashIndex(c.hash);
        const auto texts = settings.Properties();
        EXPECT_EQ(texts.keySize, QLatin1String(c.key)) << c.cipher << "/" << c.hash;
        EXPECT_EQ(texts.blockSize, QLatin1String(c.block)) << c.cipher << "/" << c.hash;
        EXPECT_EQ(texts.hashSize, QLatin1String(c.hashSize)) << c.cipher << "/" << c.hash;
    }
}

TEST_F(Settings, LoadingSelectsTheStoredPositionsButKeepsTheShownTexts)
{
    ASSERT_FALSE(WriteFile(Dav(), "[MECHANISM]\r\nSCN=7\r\nSHN=9\r\n").isEmpty());
    StandardCipherSettings settings(Dav());
    // Load moves the indexes and list texts, while SelectedCipher and SelectedHash keep their
    // start values until the change handlers run.
    settings.Load();
    EXPECT_EQ(settings.CipherText(), QString::fromUtf16(u"Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]"));
    EXPECT_EQ(settings.HashText(), QStringLiteral("Tiger"));
    EXPECT_EQ(settings.Cipher()->GetId(), 19);
    EXPECT_EQ(settings.Hash()->GetId(), 18);
    EXPECT_EQ(settings.SelectedCipher(), kRijndael);
    EXPECT_EQ(settings.SelectedHash(), QString());

    settings.CipherListChange();
    settings.HashListChange();
    EXPECT_EQ(settings.SelectedCipher(), settings.CipherText());
    EXPECT_EQ(settings.SelectedHash(), QStringLiteral("Tiger"));
}

TEST_F(Settings, LoadReadsWhatIsThereAndFallsBackToTheFirstEntry)
{
    struct Case {
        const char* contents; // nullptr: no file
        int cipher, hash;
    };
    // Section and key names ignore case, LF line ends and spaces around '=' are accepted, a value
    // that is not a number reads as 0, and a position outside the list gives -1.
    const Case cases[] = {
        { nullptr, 0, 0 },
        { "[MECHANISM]\r\nSCN=12\r\nSHN=6\r\n", 12, 6 },
        { "[mechanism]\nscn = 3\nshn = 2\n", 3, 2 },
        { "[MECHANISM]\r\nSCN=Twofish\r\nSHN=\r\n", 0, 0 }, // damaged values read as 0
        { "[OTHER]\r\nSCN=5\r\n", 0, 0 },
        { "[MECHANISM]\r\nSCN=13\r\nSHN=-1\r\n", -1, -1 }, // outside the lists: no selection
        { "[MECHANISM]\r\nSCN=0\r\nSHN=10\r\n", 0, -1 },
    };
    for (const Case& c : cases) {
        QFile::remove(Dav());
        if (c.contents != nullptr) {
            ASSERT_FALSE(WriteFile(Dav(), c.contents).isEmpty());
        }
        StandardCipherSettings settings(Dav());
        // Both indexes start at 5, so a load that falls back to 0 is seen to overwrite them.
        settings.SetCipherIndex(5);
        settings.SetHashIndex(5);
        settings.Load();
        EXPECT_EQ(settings.CipherIndex(), c.cipher) << (c.contents ? c.contents : "no file");
        EXPECT_EQ(settings.HashIndex(), c.hash) << (c.contents ? c.contents : "no file");
        EXPECT_EQ(settings.Cipher() == nullptr, c.cipher < 0);
        EXPECT_EQ(settings.Hash() == nullptr, c.hash < 0);
        // Either missing selection leaves no job to run.
        EXPECT_EQ(!settings.ProtectJob(), c.cipher < 0 || c.hash < 0) << "a worker needs both selections";
        EXPECT_EQ(!settings.UnprotectJob(), c.cipher < 0 || c.hash < 0);
    }
}

TEST_F(Settings, LoadCreatesTheSettingsFolder)
{
    StandardCipherSettings settings(Dav());
    settings.Load();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Vantry/System"))).isDir());
    // Load creates the folder but no file.
    EXPECT_FALSE(QFileInfo::exists(Dav())) << "loading writes nothing";
}

TEST_F(Settings, SaveKeepsBothPositionsAndTheRestOfTheFile)
{
    // Save changes SCN in place, keeps the comment and NOTE lines, and appends SHN to the end of
    // the section.
    ASSERT_FALSE(WriteFile(Dav(), "; chosen by hand\r\n[MECHANISM]\r\nSCN=1\r\nNOTE=keep\r\n").isEmpty());
    StandardCipherSettings settings(Dav());
    settings.SetCipherIndex(12);
    settings.SetHashIndex(6);
    settings.Save();
    EXPECT_EQ(
        ReadFile(Dav()), QByteArray("; chosen by hand\r\n[MECHANISM]\r\nSCN=12\r\nNOTE=keep\r\nSHN=6\r\n"));

    StandardCipherSettings again(Dav());
    again.Load();
    EXPECT_EQ(again.CipherIndex(), 12);
    EXPECT_EQ(again.HashIndex(), 6);
}

// A file named Vantry blocks the folder, so Save throws a runtime_error whose message contains the
// DAV.ini path.
TEST_F(Settings, SaveIntoAFolderThatCannotBeMadeFailsWithTheReason)
{
    ASSERT_FALSE(WriteFile(dir.filePath(QStringLiteral("Vantry")), "a file, not a folder").isEmpty());
    StandardCipherSettings settings(Dav());
    try {
        settings.Save();
        FAIL() << "saved below a file";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(QString::fromStdString(error.what()).indexOf(Dav()), -1) << error.what();
    }
}

// GetFileHash digests the path text, so changing the file's content never changes the result,
// while changing the path does.
TEST_F(Settings, FileHashIsTheDigestOfThePathTextNotOfTheFile)
{
    StandardCipherSettings settings(Dav());
    settings.SetHashIndex(5); // SHA-1
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    const QString missing = settings.GetFileHash(path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(missing).hasMatch())
        << missing.toStdString();

    ASSERT_FALSE(WriteFile(path, "first content").isEmpty());
    EXPECT_EQ(settings.GetFileHash(path), missing);
    ASSERT_FALSE(WriteFile(path, "other content, other size").isEmpty());
    EXPECT_EQ(settings.GetFileHash(path), missing);
    EXPECT_NE(settings.GetFileHash(path + QLatin1Char('x')), missing);

    // The first N bytes of the UTF-16LE form of an ASCII path of N code units.
    QByteArray fed;
    // For example, a 40-character path gives 40 bytes: its first 20 characters, each followed by a
    // zero byte.
    for (qsizetype i = 0; i < path.size(); ++i)
        fed += i % 2 == 0 ? path[i / 2].toLatin1() : '\0';
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(fed.constData()), static_cast<std::size_t>(fed.size()),
        digest);
    EXPECT_EQ(missing,
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex()));

    // SHA-512 gives a 64-byte digest, shown as 128 hex characters.
    settings.SetHashIndex(8);
    EXPECT_EQ(settings.GetFileHash(path).size(), 128);
    settings.SetHashIndex(-1);
    EXPECT_EQ(settings.GetFileHash(path), QString()) << "no hash selected";
}

} // namespace
