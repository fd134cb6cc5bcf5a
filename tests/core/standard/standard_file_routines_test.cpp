/*
 * Exercises the standard file encryption and decryption routines end to end, on real files in a
 * temporary folder. Each test writes a source with the shared helpers, then calls
 * EncryptStandardFile or DecryptStandardFile with a cipher and hash taken from one
 * AlgorithmRegistry. It then checks the written bytes, the returned WorkerResult and what is left
 * in the folder. A sealed file is an 8-byte salt, then one cipher block of IV for block ciphers,
 * then ciphertext exactly as long as the plain text. One test rebuilds the output with OpenSSL to
 * pin that layout, and the failure tests check that an earlier target survives with nothing left
 * beside it.
 */
#include "core/standard/standard_file_routines.h"

#include "crypto/framework/dcp_blockcipher.h"
#include "crypto/registry/algorithm_registry.h"
#include "standard_test_files.h"

#include <QTemporaryDir>

#include "support/small_file_system.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantry::core;
using namespace vantry::test;
using vantry::crypto::AlgorithmRegistry;

namespace {

// Fixed salt and IV bytes, so that the output can be compared with another
// implementation of the same cipher.
class CountingRandom final : public vantry::crypto::RandomSource {
public:
    // Writes consecutive byte values that start at 0xA0 and carry on across calls, so the first 8
    // bytes drawn are 0xA0 to 0xA7 and the next draw starts at 0xA8. The counter wraps after 0xFF.
    void Fill(std::uint8_t* data, std::size_t size) override
    {
        for (std::size_t i = 0; i < size; ++i)
            data[i] = next_++;
    }

private:
    std::uint8_t next_ = 0xA0;
};

// Each test gets a fresh temporary folder and registry. Cipher and Hash dereference the registry
// lookup without checking it, so the tests only use ids the registry holds.
class Routines : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    vantry::crypto::TDCP_cipher& Cipher(int id) { return *registry.FindCipher(id); }
    vantry::crypto::TDCP_hash& Hash(int id) { return *registry.FindHash(id); }

    QTemporaryDir dir;
    AlgorithmRegistry registry;
    const QString password = QStringLiteral("correct horse");
};

TEST_F(Routines, EveryCipherRoundTripsFilesOfTheSizesThatMatter)
{
    // Indexed by turn, which rises once per run, so the hashes rotate over the runs and each
    // cipher meets several of them without the full cross product.
    const int hashIds[] = { 14, 17, 16, 27, 10, 2, 28, 29, 30, 18 };
    // Empty, a few bytes, exactly 8192, one past it, and three times 8192 plus a tail. Nothing is
    // padded, so each must come back byte for byte at its own length.
    const qsizetype sizes[] = { 0, 5, 8192, 8193, 3 * 8192 + 17 };
    std::size_t turn = 0;
    for (vantry::crypto::TDCP_cipher* cipher : registry.Ciphers()) {
        const auto* block = dynamic_cast<const vantry::crypto::TDCP_blockcipher*>(cipher);
        // GetBlockSize is in bits, so a 128-bit block gives 8 + 16 = 24 header bytes. A cipher
        // that is not a block cipher gets only the 8-byte salt.
        const qsizetype header = 8 + (block != nullptr ? block->GetBlockSize() / 8 : 0);
        for (const qsizetype size : sizes) {
            vantry::crypto::TDCP_hash& hash = Hash(hashIds[turn++ % std::size(hashIds)]);
            // turn already moved on, so the seed differs on every run and no two runs encrypt the
            // same bytes.
            const QByteArray plain = PatternBytes(size, static_cast<std::uint32_t>(turn));
            const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
            const WorkerResult encrypted
                = EncryptStandardFile(source, Path(QStringLiteral("sealed")), *cipher, hash, password);
            ASSERT_TRUE(encrypted.ok) << encrypted.error.toStdString();
            EXPECT_EQ(QFileInfo(Path(QStringLiteral("sealed"))).size(), header + size) << cipher->GetId();
            EXPECT_EQ(encrypted.bytesWritten, header + size);
            // The routine leaves the cipher uninitialized when it returns, so the same object must
            // be keyed afresh by the decrypt below.
            EXPECT_FALSE(cipher->Initialized()) << "burnt after use";

            const WorkerResult decrypted = DecryptStandardFile(
                Path(QStringLiteral("sealed")), Path(QStringLiteral("opened")), *cipher, hash, password);
            ASSERT_TRUE(decrypted.ok) << decrypted.error.toStdString();
            EXPECT_EQ(decrypted.bytesWritten, size);
            EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain) << cipher->GetId() << " size " << size;
            EXPECT_FALSE(cipher->Initialized());
        }
    }
    // Every run reuses these three names, so exactly these entries show that no run left a
    // temporary file.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList { "opened", "plain", "sealed" }))
        << "no temporary file left";
}

TEST_F(Routines, RijndaelWithSha256IsAes256CbcKeyedByTheSaltedPasswordDigest)
{
    // 3 * 8192 + 48 = 24624 bytes, a multiple of 16, so unpadded AES-CBC covers the input exactly
    // and the ciphertext keeps the plain length.
    const QByteArray plain = PatternBytes(3 * 8192 + 48);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    CountingRandom random;
    ASSERT_TRUE(EncryptStandardFile(
        source, Path(QStringLiteral("sealed")), Cipher(9), Hash(28), password, {}, &random)
                    .ok);
    const QByteArray sealed = ReadFile(Path(QStringLiteral("sealed")));
    ASSERT_EQ(sealed.size(), 24 + plain.size());
    const auto* salt = reinterpret_cast<const unsigned char*>(sealed.constData());
    const auto* iv = salt + 8;
    // The salt is drawn before the IV: the salt starts at 0xA0 and the IV eight values later, at
    // 0xA8.
    EXPECT_EQ(salt[0], 0xA0);
    EXPECT_EQ(iv[0], 0xA8);

    // Key: SHA-256 over the salt and the first N UTF-16LE bytes of an N-unit password.
    QByteArray keyInput(reinterpret_cast<const char*>(salt), 8);
    // For the 13-unit "correct horse" this appends c,0,o,0,r,0,r,0,e,0,c,0,t. Even steps add the
    // character at i / 2 and odd steps a zero, so only the first 7 characters reach the digest.
    for (qsizetype i = 0; i < password.size(); ++i)
        keyInput += i % 2 == 0 ? password[i / 2].toLatin1() : '\0';
    unsigned char key[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(keyInput.constData()),
        static_cast<std::size_t>(keyInput.size()), key);

    QByteArray expected(plain.size(), Qt::Uninitialized);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv), 1);
    // Padding is off because the routine's output is exactly as long as the plain text.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(expected.data()), &n,
                  reinterpret_cast<const unsigned char*>(plain.constData()), static_cast<int>(plain.size())),
        1);
    EVP_CIPHER_CTX_free(ctx);
    // The ciphertext begins after the 8 salt and 16 IV bytes.
    EXPECT_EQ(sealed.mid(24), expected);

    // And a file made by the other implementation opens.
    WriteFile(Path(QStringLiteral("theirs")), sealed.left(24) + expected);
    ASSERT_TRUE(DecryptStandardFile(
        Path(QStringLiteral("theirs")), Path(QStringLiteral("opened")), Cipher(9), Hash(28), password)
                    .ok);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain);
}

TEST_F(Routines, TheSameFileTwiceGivesDifferentFilesThatBothOpen)
{
    const QByteArray plain = PatternBytes(1000);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    ASSERT_TRUE(EncryptStandardFile(source, Path(QStringLiteral("a")), Cipher(6), Hash(14), password).ok);
    ASSERT_TRUE(EncryptStandardFile(source, Path(QStringLiteral("b")), Cipher(6), Hash(14), password).ok);
    // No RandomSource is passed, so the two runs must draw different salts, yet each file still
    // opens with the same password.
    EXPECT_NE(ReadFile(Path(QStringLiteral("a"))).left(8), ReadFile(Path(QStringLiteral("b"))).left(8))
        << "new salt";
    // These are the 16 bytes right after the salt, where the IV sits.
    EXPECT_NE(ReadFile(Path(QStringLiteral("a"))).mid(8, 16), ReadFile(Path(QStringLiteral("b"))).mid(8, 16))
        << "new IV";
    for (const char* name : { "a", "b" }) {
        ASSERT_TRUE(DecryptStandardFile(
            Path(QLatin1String(name)), Path(QStringLiteral("opened")), Cipher(6), Hash(14), password)
                        .ok);
        EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain) << name;
    }
}

TEST_F(Routines, AWrongPasswordHashOrCipherGoesUnnoticedAndGivesOtherBytes)
{
    const QByteArray plain = PatternBytes(777);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    // Decryption has no check value, so each wrong pairing below still succeeds and gives the full
    // length; only the bytes differ.
    ASSERT_TRUE(
        EncryptStandardFile(source, Path(QStringLiteral("sealed")), Cipher(9), Hash(14), password).ok);
    struct Case {
        int cipher, hash;
        QString password;
    };
    // In the third case the capital C replaces the very first character fed to the digest, which
    // lies inside the half of the password that counts.
    const Case cases[] = {
        { 9, 28, password }, // another hash
        { 26, 14, password }, // another cipher with the same block size
        { 9, 14, QStringLiteral("Correct horse") }, // one letter differs in the bytes that count
    };
    for (const Case& c : cases) {
        const WorkerResult result = DecryptStandardFile(Path(QStringLiteral("sealed")),
            Path(QStringLiteral("opened")), Cipher(c.cipher), Hash(c.hash), c.password);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const QByteArray opened = ReadFile(Path(QStringLiteral("opened")));
        EXPECT_EQ(opened.size(), plain.size());
        EXPECT_NE(opened, plain) << c.cipher << "/" << c.hash;
    }
}

TEST_F(Routines, OnlyTheFirstHalfOfThePasswordsBytesCounts)
{
    const QByteArray plain = PatternBytes(100);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    // The 8-unit "abcdWXYZ" keys with a,0,b,0,c,0,d,0, so WXYZ never reaches the key and
    // "abcd1234" yields the same key.
    ASSERT_TRUE(EncryptStandardFile(
        source, Path(QStringLiteral("sealed")), Cipher(9), Hash(28), QStringLiteral("abcdWXYZ"))
                    .ok);
    ASSERT_TRUE(DecryptStandardFile(Path(QStringLiteral("sealed")), Path(QStringLiteral("opened")), Cipher(9),
        Hash(28), QStringLiteral("abcd1234"))
                    .ok);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain);
}

TEST_F(Routines, ProgressFollowsTheSourceUpToAHundred)
{
    // 5 << 20 is 5 MiB, large enough for several progress reports.
    const QString source = WriteFile(Path(QStringLiteral("plain")), PatternBytes(5 << 20));
    QList<int> seen;
    ASSERT_TRUE(EncryptStandardFile(
        source, Path(QStringLiteral("sealed")), Cipher(19), Hash(2), password, [&seen](int percent) {
            seen << percent;
        }).ok);
    ASSERT_GE(seen.size(), 5);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The list is sorted, so any repeated value would sit next to its twin; finding no adjacent
    // pair means no value was reported twice.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "only changes are reported";
}

// Every failure: the result says so and names the file, an earlier target keeps its
// bytes, and the target's folder holds nothing new.
class Failures : public Routines {
protected:
    // A failure must set ok to false and bytesWritten to -1, and its error must contain the path
    // and, in any case, the reason text.
    void ExpectFailure(const WorkerResult& result, const QString& named, const QString& reason)
    {
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.indexOf(named), -1) << result.error.toStdString();
        EXPECT_NE(result.error.indexOf(reason, 0, Qt::CaseInsensitive), -1) << result.error.toStdString();
        EXPECT_EQ(result.bytesWritten, -1);
    }
};

TEST_F(Failures, AnUnusableSourceLeavesTheEarlierTargetAlone)
{
    // The target sits alone in its own folder, so the final listing would show any leftover beside
    // it.
    const QString target = WriteFile(Path(QStringLiteral("out/target")), "earlier result");
    QDir().mkpath(Path(QStringLiteral("a folder")));
    struct Case {
        QString source;
        QString reason;
    };
    // /dev/zero exists and can be opened, but it is a character device, which must be refused as
    // not a file.
    const Case cases[] = {
        { Path(QStringLiteral("missing")), QStringLiteral("No such file or directory") },
        { Path(QStringLiteral("a folder")), QStringLiteral("it is a folder") },
        { QStringLiteral("/dev/zero"), QStringLiteral("not a file") },
    };
    for (const Case& c : cases) {
        ExpectFailure(
            EncryptStandardFile(c.source, target, Cipher(9), Hash(28), password), c.source, c.reason);
        ExpectFailure(
            DecryptStandardFile(c.source, target, Cipher(9), Hash(28), password), c.source, c.reason);
        // The cipher must also be left uninitialized when the routine fails before reading
        // anything.
        EXPECT_FALSE(Cipher(9).Initialized());
    }
    EXPECT_EQ(ReadFile(target), QByteArray("earlier result"));
    EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { "target" });
}

TEST_F(Failures, AnUnreadableSourceFailsWithItsReason)
{
    // A process with effective uid 0 could open a mode-0 file, so the expected failure would not
    // happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    const QString source = WriteFile(Path(QStringLiteral("secret")), "no entry");
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0), 0);
    ExpectFailure(EncryptStandardFile(source, Path(QStringLiteral("target")), Cipher(9), Hash(28), password),
        source, QStringLiteral("Permission denied"));
    // An encryption whose source cannot be opened must not create the target at all.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("target"))));
}

TEST_F(Failures, ATargetThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), PatternBytes(100));
    QDir().mkpath(Path(QStringLiteral("a folder")));
    struct Case {
        QString target;
        QString reason;
    };
    const Case cases[] = {
        { Path(QStringLiteral("no such folder/target")), QStringLiteral("No such file or directory") },
        { Path(QStringLiteral("a folder")), QStringLiteral("it is a folder") },
        // A device is never replaced, however the process is privileged.
        { QStringLiteral("/dev/full"), QStringLiteral("not a regular file") },
    };
    for (const Case& c : cases)
        ExpectFailure(
            EncryptStandardFile(source, c.target, Cipher(9), Hash(28), password), c.target, c.reason);
    struct stat st { };
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Only the source and the folder made above remain: nothing was created in place of the
    // missing folder, inside the folder or beside it.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList { "a folder", "plain" }));
    EXPECT_TRUE(FolderEntries(Path(QStringLiteral("a folder"))).isEmpty());
}

TEST_F(Failures, AnEncryptedSourceShorterThanSaltAndIvFails)
{
    const QString target = WriteFile(Path(QStringLiteral("out/target")), "earlier result");
    struct Case {
        int cipher;
        qsizetype size;
        bool ok;
    };
    // Each cipher is tried one byte below its header length and exactly at it. At the header
    // length the data part is empty.
    const Case cases[] = {
        { 9, 0, false }, { 9, 23, false }, { 9, 24, true }, // 8 + 16
        { 5, 15, false }, { 5, 16, true }, // 8 + 8
        { 19, 7, false }, { 19, 8, true }, // RC4: salt only
    };
    for (const Case& c : cases) {
        const QString source = WriteFile(Path(QStringLiteral("short")), PatternBytes(c.size));
        const WorkerResult result = DecryptStandardFile(source, target, Cipher(c.cipher), Hash(28), password);
        if (c.ok) {
            EXPECT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(ReadFile(target), QByteArray()) << "the header alone decrypts to an empty file";
            // The earlier content is written back, so the next failing case can prove it was left
            // alone.
            WriteFile(target, "earlier result");
        } else {
            ExpectFailure(result, source, QStringLiteral("shorter than its salt and IV"));
            EXPECT_EQ(ReadFile(target), QByteArray("earlier result")) << c.cipher << " size " << c.size;
        }
    }
    EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { "target" });
}

// A write that fails half way: the kernel refuses to grow a file past the
// process's file size limit (EFBIG), as it refuses a full device.
TEST_F(Failures, AWriteFailingHalfWayLeavesTheEarlierTarget)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), PatternBytes(3 << 20));
    const QString target = WriteFile(Path(QStringLiteral("out/target")), "earlier result");
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // A 1 MiB soft limit, a third of the 3 MiB source, so the write fails part way.
    limited.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit and the handler are restored right after the call and before any assertion, so a
    // failed assertion cannot leave the process limited for later tests.
    const WorkerResult result = EncryptStandardFile(source, target, Cipher(9), Hash(28), password);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ExpectFailure(result, target, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(ReadFile(target), QByteArray("earlier result"));
    EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { "target" });
}

// A really full device: a small memory file system mounted in a mount namespace of
// a child process, so that nothing of it is seen outside. Needs the privilege to
// mount; skipped without it.
TEST_F(Failures, AFullDeviceLeavesTheEarlierTarget)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), PatternBytes(2 << 20));
    const QString mountPoint = Path(QStringLiteral("small"));
    QDir().mkpath(mountPoint);
    const QString target = mountPoint + QStringLiteral("/target");

    // Runs the lambda in the child with the small file system mounted on mountPoint. An empty
    // optional means the mount was not possible.
    const std::optional<int> failed = vantry::test::OnSmallFileSystem(mountPoint, [&] {
        WriteFile(target, "earlier result");
        const WorkerResult result = EncryptStandardFile(source, target, Cipher(9), Hash(28), password);
        // Results come back only as the returned int, so each check adds its own bit. For example,
        // a reported success plus a leftover file gives 1 + 16 = 17.
        int failures = 0;
        failures += result.ok ? 1 : 0;
        failures += result.error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) ? 0 : 2;
        failures += result.error.contains(target) ? 0 : 4;
        failures += ReadFile(target) == "earlier result" ? 0 : 8;
        failures += FolderEntries(mountPoint) == QStringList { "target" } ? 0 : 16;
        return failures;
    });
    if (!failed)
        GTEST_SKIP() << "no privilege to mount a small file system";
    EXPECT_EQ(*failed, 0) << "failed checks (bits): ok 1, reason 2, name 4, earlier target 8, leftovers 16";
    // In the parent the mount point is still the empty folder made above, since the file system
    // existed only in the child.
    EXPECT_TRUE(FolderEntries(mountPoint).isEmpty()) << "the mount stayed in the child";
}

TEST_F(Routines, AStopInsideTheFileLeavesNoPartialResultAndAnEarlierTargetAsItWas)
{
    // Three stretches of the source in each direction.
    const QByteArray plain = PatternBytes((3 << 20) + 5);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    ASSERT_TRUE(
        EncryptStandardFile(source, Path(QStringLiteral("sealed")), Cipher(9), Hash(28), password).ok);
    const QString target = Path(QStringLiteral("out/target"));
    // std::function entries let the same stop loop drive both directions against one target.
    const struct {
        const char* what;
        std::function<WorkerResult(const TransformControl&)> run;
    } cases[] = {
        { "encrypt",
            [&](const TransformControl& control) {
                return EncryptStandardFile(
                    source, target, Cipher(9), Hash(28), password, {}, nullptr, control);
            } },
        { "decrypt",
            [&](const TransformControl& control) {
                return DecryptStandardFile(
                    Path(QStringLiteral("sealed")), target, Cipher(9), Hash(28), password, {}, control);
            } },
    };
    for (const auto& c : cases) {
        // A run that is never stopped tells how often the routine looks.
        auto looks = std::make_shared<int>(0);
        TransformControl counting;
        counting.cancelled = [looks] {
            ++*looks;
            return false;
        };
        WriteFile(target, "earlier result");
        ASSERT_TRUE(c.run(counting).ok) << c.what;
        // At least three looks are needed so that 1, 2 and the last look are three distinct stops.
        ASSERT_GE(*looks, 3) << c.what;
        // Stops at the first look, the second and the last one the full run made. Each stop must
        // end as a cancel with the target unchanged.
        for (const int stopAt : { 1, 2, *looks }) {
            WriteFile(target, "earlier result");
            auto seen = std::make_shared<int>(0);
            TransformControl control;
            // Answers true once the call count reaches stopAt; with stopAt 2 it answers false,
            // then true.
            control.cancelled = [seen, stopAt] { return ++*seen >= stopAt; };
            const WorkerResult result = c.run(control);
            EXPECT_FALSE(result.ok) << c.what << " " << stopAt;
            EXPECT_TRUE(result.cancelled) << c.what << " " << stopAt;
            EXPECT_FALSE(Cipher(9).Initialized()) << "burnt after a stop too";
            EXPECT_EQ(ReadFile(target), QByteArray("earlier result")) << c.what << " " << stopAt;
            EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { "target" }) << c.what;
        }
    }
    // A result put in place without a flush opens as well.
    TransformControl deferred;
    // With deferFlush set, the result must still be complete and readable once the call returns.
    deferred.deferFlush = true;
    ASSERT_TRUE(DecryptStandardFile(
        Path(QStringLiteral("sealed")), target, Cipher(9), Hash(28), password, {}, deferred)
                    .ok);
    EXPECT_EQ(ReadFile(target), plain);
}

} // namespace
