/*
 * Exercises PasswordTransform and KeyFileTransform, which XOR a source file into a target with a
 * repeating key taken from the password's code units or from a key file's bytes. Each test writes
 * inputs into a fresh temporary folder and reads the target back. Results are checked through
 * WorkerResult's ok, error, cancelled and bytesWritten fields, through the percentage callback,
 * and through TransformControl's cancel check and deferFlush. The failure and stop tests also
 * check that an existing target is left unchanged and that no leftover file containing ".t." stays
 * in the folder.
 */
#include "core/engine/xor_transform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vantry::core;

namespace {

// QTemporaryDir removes the folder and everything in it when the fixture is destroyed, so tests
// can reuse file names freely.
class XorTransform : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A missing file reads as "<missing>", so it never equals any expected content, including
        // an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Fixed seed, so equal sizes give equal bytes. Each byte is the top 8 bits of a linear
    // congruential state, which avoids the short cycles of its low bits.
    static QByteArray Pseudo(int size)
    {
        QByteArray bytes(size, '\0');
        std::uint32_t x = 12345;
        for (char& c : bytes) {
            x = x * 1103515245 + 12345;
            c = static_cast<char>(x >> 24);
        }
        return bytes;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(XorTransform, PasswordUsesTheLowByteOfEachCodeUnitCyclically)
{
    const QByteArray plain = "ABCDEFGHIJ";
    const QString source = Write(QStringLiteral("a.txt"), plain);
    const QString password = QStringLiteral("k") + QChar(0x0160); // low bytes 0x6B, 0x60
    ASSERT_TRUE(
        PasswordTransform(source, Path(QStringLiteral("enc")), password, PasswordDirection::Encrypt, {}).ok);
    const QByteArray encrypted = Read(Path(QStringLiteral("enc")));
    ASSERT_EQ(encrypted.size(), plain.size());
    for (int k = 0; k < plain.size(); ++k)
        EXPECT_EQ(static_cast<std::uint8_t>(encrypted[k]), plain[k] ^ (k % 2 == 0 ? 0x6B : 0x60)) << k;

    // A code unit 256 apart acts the same; decrypting restores the bytes.
    const QString twin = QStringLiteral("k") + QChar(0x0060);
    ASSERT_TRUE(PasswordTransform(
        Path(QStringLiteral("enc")), Path(QStringLiteral("dec")), twin, PasswordDirection::Decrypt, {})
                    .ok);
    EXPECT_EQ(Read(Path(QStringLiteral("dec"))), plain);
}

TEST_F(XorTransform, LargeFilesRoundTripAcrossBufferBoundaries)
{
    // The extra 17 bytes keep the size off any round buffer size, so the last stretch is partial.
    const QByteArray plain = Pseudo(3 * 1024 * 1024 + 17);
    const QString source = Write(QStringLiteral("big"), plain);
    const QString password = QStringLiteral("a rather long password of 37 units!!");
    ASSERT_TRUE(
        PasswordTransform(source, Path(QStringLiteral("e")), password, PasswordDirection::Encrypt, {}).ok);
    // XOR with the same key is its own inverse, so decrypting with the same password must give
    // back the original bytes.
    EXPECT_NE(Read(Path(QStringLiteral("e"))), plain);
    ASSERT_TRUE(PasswordTransform(
        Path(QStringLiteral("e")), Path(QStringLiteral("d")), password, PasswordDirection::Decrypt, {})
                    .ok);
    EXPECT_EQ(Read(Path(QStringLiteral("d"))), plain);

    const QString key = Write(QStringLiteral("key.jpg"), Pseudo(70001));
    // Key-file transforms have no direction, so applying the same key twice restores the source.
    ASSERT_TRUE(KeyFileTransform(source, Path(QStringLiteral("ke")), key).ok);
    ASSERT_TRUE(KeyFileTransform(Path(QStringLiteral("ke")), Path(QStringLiteral("kd")), key).ok);
    EXPECT_EQ(Read(Path(QStringLiteral("kd"))), plain);
}

TEST_F(XorTransform, LongKeyFilesAreReadAlongWithTheFile)
{
    // Keys of several MiB are not held in memory; the cycle must survive that.
    constexpr int MiB = 1 << 20;
    // Sizes are several MiB, so both the file and the key are read in stretches, and the key's
    // position must carry across stretch ends.
    const struct {
        int fileSize;
        int keySize;
    } cases[] = {
        { 9 * MiB + 3, 5 * MiB + 1 }, // the key wraps in the middle of a stretch
        { 6 * MiB, 8 * MiB }, // only the first N bytes of a longer key are used
    };
    for (const auto& c : cases) {
        const QByteArray plain = Pseudo(c.fileSize);
        QByteArray key = Pseudo(c.keySize);
        // Reversing keeps the key from matching the file, which would otherwise XOR every byte to
        // zero.
        std::reverse(key.begin(), key.end()); // not the file's own bytes
        const QString source = Write(QStringLiteral("s"), plain);
        const QString keyFile = Write(QStringLiteral("key.jpg"), key);
        ASSERT_TRUE(KeyFileTransform(source, Path(QStringLiteral("t")), keyFile).ok);
        const QByteArray out = Read(Path(QStringLiteral("t")));
        ASSERT_EQ(out.size(), plain.size());
        int wrong = 0;
        for (int k = 0; k < plain.size(); ++k)
            wrong += out[k] != static_cast<char>(plain[k] ^ key[k % key.size()]);
        EXPECT_EQ(wrong, 0) << c.fileSize << "/" << c.keySize;
    }
}

TEST_F(XorTransform, ResultsGetTheModeOfAnyNewFile)
{
    const QString source = Write(QStringLiteral("s"), "content");
    // A file freshly created by QFile in the same folder gives the mode any new file gets there.
    const QString plainNew = Write(QStringLiteral("new"), "x");
    ASSERT_TRUE(PasswordTransform(
        source, Path(QStringLiteral("t")), QStringLiteral("pw"), PasswordDirection::Encrypt, {})
                    .ok);
    // The target's permissions must match that fresh file's, not the source's.
    EXPECT_EQ(QFile::permissions(Path(QStringLiteral("t"))), QFile::permissions(plainNew));
}

// Encryption reports progress only over whole password-length blocks. With 10 bytes and a 4-unit
// password, whole blocks cover 8 bytes, so the last report is 80. Decryption counts every byte and
// reaches 100.
TEST_F(XorTransform, EncryptionReportsWholeBlocksAndDecryptionEveryByte)
{
    struct Case {
        int size;
        int passwordLength;
        PasswordDirection direction;
        int last;
    };
    const Case cases[] = {
        { 12, 4, PasswordDirection::Encrypt, 100 }, // a multiple of the password length ends at 100
        { 10, 4, PasswordDirection::Encrypt, 80 }, // the last whole block is 8 of 10 bytes
        { 10, 4, PasswordDirection::Decrypt, 100 },
        { 3, 4, PasswordDirection::Encrypt, -1 }, // no whole block, no report
        { 0, 4, PasswordDirection::Encrypt, -1 },
        { 0, 4, PasswordDirection::Decrypt, -1 },
    };
    for (const Case& c : cases) {
        const QString source = Write(QStringLiteral("p%1").arg(c.size), Pseudo(c.size));
        std::vector<int> reports;
        const WorkerResult result = PasswordTransform(source, Path(QStringLiteral("out")),
            QString(c.passwordLength, 'p'), c.direction, [&](int p) { reports.push_back(p); });
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.bytesWritten, c.size);
        EXPECT_EQ(reports.empty() ? -1 : reports.back(), c.last) << c.size << "/" << c.passwordLength;
        // Consecutive reports must differ, so an unchanged percentage is not sent again.
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_NE(reports[i], reports[i - 1]) << "repeated percentage";
    }
    // The last case decrypts an empty source, so an empty input still succeeds with an empty
    // target.
    EXPECT_EQ(Read(Path(QStringLiteral("out"))), QByteArray());
}

TEST_F(XorTransform, ProgressRoundsHalvesToEven)
{
    // 1/200 is 0.5% and 5/200 is 2.5%; both round to the even neighbour below, while 1.5% rounds
    // up to 2.
    EXPECT_EQ(ProgressPercent(1, 200), 0); // 0.5
    EXPECT_EQ(ProgressPercent(3, 200), 2); // 1.5
    EXPECT_EQ(ProgressPercent(5, 200), 2); // 2.5
    // A zero total gives 0 instead of dividing by zero.
    EXPECT_EQ(ProgressPercent(0, 0), 0);
}

TEST_F(XorTransform, KeyFileRepeatsAShortKey)
{
    const QByteArray plain = "0123456789";
    const QString source = Write(QStringLiteral("s"), plain);
    // The explicit length of 3 keeps the bytes from being read as a C string; the key then repeats
    // 01 02 03.
    const QString key = Write(QStringLiteral("k"), QByteArray("\x01\x02\x03", 3));
    ASSERT_TRUE(KeyFileTransform(source, Path(QStringLiteral("t")), key).ok);
    const QByteArray out = Read(Path(QStringLiteral("t")));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(out[k], static_cast<char>(plain[k] ^ (k % 3 + 1))) << k;
}

// Every case aims at a target that already holds "earlier result". A failure must report a
// non-empty error and leave that content untouched.
TEST_F(XorTransform, FailuresWriteNoTargetAndKeepAnEarlierOne)
{
    const QString source = Write(QStringLiteral("s"), "content");
    const QString key = Write(QStringLiteral("k"), "key");
    const QString earlier = Write(QStringLiteral("t"), "earlier result");
    const struct {
        const char* what;
        WorkerResult result;
    } cases[] = {
        { "missing key", KeyFileTransform(source, earlier, Path(QStringLiteral("nokey"))) },
        { "empty key", KeyFileTransform(source, earlier, Write(QStringLiteral("k0"), "")) },
        { "empty source", KeyFileTransform(Write(QStringLiteral("s0"), ""), earlier, key) },
        { "missing source",
            PasswordTransform(Path(QStringLiteral("none")), earlier, QStringLiteral("pw"),
                PasswordDirection::Encrypt, {}) },
        { "empty password", PasswordTransform(source, earlier, QString(), PasswordDirection::Encrypt, {}) },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok) << c.what;
        EXPECT_FALSE(c.result.error.isEmpty()) << c.what;
        EXPECT_EQ(Read(earlier), QByteArray("earlier result")) << c.what;
    }
    // With the target's folder missing, the error must name the target path, and no leftover file
    // may remain.
    const WorkerResult noFolder = PasswordTransform(
        source, Path(QStringLiteral("absent/t")), QStringLiteral("pw"), PasswordDirection::Encrypt, {});
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.error.contains(QStringLiteral("absent/t")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".t.")).size(), 0);
}

TEST_F(XorTransform, AStopInsideTheFileLeavesNoPartialResultAndAnEarlierTargetAsItWas)
{
    // Several stretches of the file; the key of the last case is too long to be held.
    const QString source = Write(QStringLiteral("s"), Pseudo((5 << 20) + 7));
    const QString shortKey = Write(QStringLiteral("k"), "key");
    const QString longKey = Write(QStringLiteral("long.jpg"), Pseudo((4 << 20) + 3));
    const QString target = Path(QStringLiteral("t"));
    const struct {
        const char* what;
        std::function<WorkerResult(const TransformControl&)> run;
    } cases[] = {
        { "password encryption",
            [&](const TransformControl& control) {
                return PasswordTransform(
                    source, target, QStringLiteral("pw"), PasswordDirection::Encrypt, [](int) {}, control);
            } },
        { "password decryption",
            [&](const TransformControl& control) {
                return PasswordTransform(
                    source, target, QStringLiteral("pw"), PasswordDirection::Decrypt, [](int) {}, control);
            } },
        { "key file",
            [&](const TransformControl& control) {
                return KeyFileTransform(source, target, shortKey, control);
            } },
        { "long key file",
            [&](const TransformControl& control) {
                return KeyFileTransform(source, target, longKey, control);
            } },
    };
    // Each case first runs with a check that never stops, to count how often the transform asks.
    // It then stops at the first check, the middle one and the last one.
    for (const auto& c : cases) {
        // A run that is never stopped tells how often the transform looks.
        auto looks = std::make_shared<int>(0);
        TransformControl counting;
        counting.cancelled = [looks] {
            ++*looks;
            return false;
        };
        ASSERT_TRUE(c.run(counting).ok) << c.what;
        // At least three checks are needed so that 1, looks/2 and looks cover distinct points.
        ASSERT_GE(*looks, 3) << c.what;
        const QByteArray complete = Read(target);
        for (const int stopAt : { 1, *looks / 2, *looks }) {
            // The earlier content is written again before each stop, because the previous complete
            // run replaced it.
            Write(QStringLiteral("t"), "earlier result");
            auto seen = std::make_shared<int>(0);
            TransformControl control;
            // Returns true once the number of checks reaches stopAt; with stopAt equal to looks,
            // only the final check stops the run.
            control.cancelled = [seen, stopAt] { return ++*seen >= stopAt; };
            const WorkerResult result = c.run(control);
            EXPECT_FALSE(result.ok) << c.what << " " << stopAt;
            EXPECT_TRUE(result.cancelled) << c.what << " " << stopAt;
            // A stopped run reports -1 bytes written, not a partial count.
            EXPECT_EQ(result.bytesWritten, -1);
            EXPECT_EQ(Read(target), QByteArray("earlier result")) << c.what << " " << stopAt;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".t.")),
                QStringList())
                << c.what << " " << stopAt;
        }
        // A result put in place without a flush is the same result.
        TransformControl deferred;
        // Skipping the flush before the result is moved into place must still leave the same bytes
        // as the flushed run.
        deferred.deferFlush = true;
        ASSERT_TRUE(c.run(deferred).ok) << c.what;
        EXPECT_EQ(Read(target), complete) << c.what;
    }
}
