/*
 * Drives the built tool through the fixture's Tool helper and checks what it writes against the
 * window's own routines. StandardCipherSettings, built on the settings file in the test's home,
 * supplies the cipher and hash the window would use. DecryptStandardFile and EncryptStandardFile
 * do the window's side of each round trip. The tests cover round trips in both directions, the
 * pair saved by the window, and the list, selftest, file-hash and help commands. They also cover
 * usage errors that exit with status 2 and run-time failures that exit with status 1.
 */
#include "crypt_tool_fixture.h"

#include "core/standard/standard_cipher_settings.h"
#include "core/standard/standard_file_routines.h"

#include <QRegularExpression>

using namespace vantry::core;
using namespace vantry::test;

namespace {

TEST_F(VantryCrypt, EncryptsAndDecryptsWithThePasswordFromAFileOrStandardInput)
{
    const QByteArray plain = PatternBytes(70000);
    const QString source = WriteFile(Path(QStringLiteral("plain.bin")), plain);
    ToolRun run = Tool({ QStringLiteral("encrypt"), QStringLiteral("--password-file"), passwordFile, source,
        Path(QStringLiteral("sealed")) });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out + run.err, QString()) << "quiet on success";
    // The sealed file is the plain length plus a fixed 8 leading bytes and Rijndael's 16-byte IV,
    // with no padding: 8 + 16 + 70000 = 70024. The RC4 test below shows the same 8 bytes with no
    // IV.
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("sealed"))).size(), 8 + 16 + plain.size())
        << "Rijndael by default";

    // The password arrives on standard input with a CRLF ending, while the password file ends in a
    // lone LF. Both must give the same password, or this decryption would fail.
    run = Tool({ QStringLiteral("decrypt"), QStringLiteral("--password-stdin"),
                   Path(QStringLiteral("sealed")), Path(QStringLiteral("opened")) },
        password.toUtf8() + "\r\n");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain);

    // The default pair is Rijndael with HAVAL.
    StandardCipherSettings window(Dav());
    // No settings file exists yet in the fresh home, so window holds its defaults. Opening the
    // tool's output with them shows that the tool's default pair is the window's.
    ASSERT_TRUE(DecryptStandardFile(Path(QStringLiteral("sealed")), Path(QStringLiteral("by window")),
        *window.Cipher(), *window.Hash(), password)
                    .ok);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("by window"))), plain);
}

TEST_F(VantryCrypt, OpensWhatTheWindowsRoutinesWriteAndTheReverse)
{
    // One pair per case, named the way the tool is asked for it, with the list positions the
    // window uses for the same cipher and hash.
    struct Case {
        QString cipher, hash;
        int cipherPosition, hashPosition;
    };
    // The names try each accepted spelling: a lower-case short name, mixed case, a bare list
    // number, the full display name with its typographic apostrophes, and forms such as 3des, MD-5
    // and SHA-1. The hash goes in the --hash= form.
    const Case cases[] = {
        { QStringLiteral("rijndael"), QStringLiteral("sha256"), 0, 6 },
        { QStringLiteral("Blowfish"), QStringLiteral("Tiger"), 1, 9 },
        { QStringLiteral("7"), QStringLiteral("8"), 7, 8 },
        { QString::fromUtf16(u"Ron\u2019s Code or Rivest\u2019s Cipher 2 [RC-2]"), QStringLiteral("MD-5"), 6,
            2 },
        { QStringLiteral("3des"), QStringLiteral("SHA-1"), 11, 5 },
    };
    // 8193 is odd, so the length is a multiple of no block size.
    const QByteArray plain = PatternBytes(8193, 7);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    StandardCipherSettings window(Dav());
    for (const Case& c : cases) {
        // Only the in-memory choice changes and nothing is saved, so the tool depends on --cipher
        // and --hash alone.
        window.SetCipherIndex(c.cipherPosition);
        window.SetHashIndex(c.hashPosition);
        // --force is needed because every case writes the same targets as the case before it.
        const QStringList pair { QStringLiteral("--cipher"), c.cipher, QStringLiteral("--hash=") + c.hash,
            QStringLiteral("-p"), passwordFile, QStringLiteral("--force") };

        // Tool to window: the window's routine must open what the tool sealed.
        ToolRun run = Tool(QStringList { QStringLiteral("encrypt") } + pair
            + QStringList { source, Path(QStringLiteral("by tool")) });
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        WorkerResult result = DecryptStandardFile(Path(QStringLiteral("by tool")),
            Path(QStringLiteral("opened")), *window.Cipher(), *window.Hash(), password);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain) << c.cipher.toStdString();

        // Window to tool: the same pair in the reverse direction.
        result = EncryptStandardFile(
            source, Path(QStringLiteral("by window")), *window.Cipher(), *window.Hash(), password);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        run = Tool(QStringList { QStringLiteral("decrypt") } + pair
            + QStringList { Path(QStringLiteral("by window")), Path(QStringLiteral("opened")) });
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain) << c.cipher.toStdString();
    }
}

TEST_F(VantryCrypt, UsesThePairSavedByTheWindow)
{
    StandardCipherSettings window(Dav());
    window.SetCipherIndex(7); // RC4: no IV
    window.SetHashIndex(9);
    // Save writes DAV.ini under the test's home, which the tool reads when no --cipher or --hash
    // is given.
    window.Save();
    const QString source = WriteFile(Path(QStringLiteral("plain")), "saved pair");
    const ToolRun run = Tool({ QStringLiteral("encrypt"), QStringLiteral("-p"), passwordFile, source,
        Path(QStringLiteral("sealed")) });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // With RC4 and no IV, the file is only the 8 leading bytes plus the 10 bytes of "saved pair".
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("sealed"))).size(), 8 + 10);
    ASSERT_TRUE(DecryptStandardFile(Path(QStringLiteral("sealed")), Path(QStringLiteral("opened")),
        *window.Cipher(), *window.Hash(), password)
                    .ok);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), QByteArray("saved pair"));

    const ToolRun list = Tool({ QStringLiteral("list") });
    EXPECT_EQ(list.status, 0);
    // list marks the saved choices with an asterisk at the start of their rows.
    EXPECT_TRUE(list.out.contains(QRegularExpression(
        QString::fromUtf16(u"\\n\\* 7  Ron\u2019s Code or Rivest\u2019s Cipher 4 \\[RC-4\\] +rc4 "))))
        << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(QRegularExpression(QStringLiteral("\\n\\* 9  Tiger +tiger +192 bits"))))
        << list.out.toStdString();
    // Three asterisks: the saved cipher's row, the saved hash's row and the legend. So no default
    // row may carry the mark as well.
    EXPECT_EQ(list.out.count(QLatin1Char('*')), 3) << "two marks and the legend";

    // The settings file now holds a cipher index the tool refuses. Because the arguments
    // themselves are fine, this is status 1 rather than 2, and the message names the settings file
    // and points to --cipher.
    WriteFile(Dav(), "[MECHANISM]\r\nSCN=13\r\nSHN=0\r\n");
    const ToolRun none = Tool(
        { QStringLiteral("encrypt"), QStringLiteral("-p"), passwordFile, source, Path(QStringLiteral("x")) });
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(Dav()) && none.err.contains(QStringLiteral("--cipher")))
        << none.err.toStdString();
}

TEST_F(VantryCrypt, ListsSelfTestsAndHashesPathTexts)
{
    // With nothing saved, the defaults at position 0 carry the mark. Cipher rows have a second
    // size column that reads stream for RC4.
    const ToolRun list = Tool({ QStringLiteral("list") });
    ASSERT_EQ(list.status, 0);
    for (const char16_t* line :
        { u"\n* 0  Advanced Encryption Standard [AES, Rijndael]  rijndael    256 bits  128 bits\n",
            u"\n  7  Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]        rc4        2048 bits  stream\n",
            u"\n  6  SHA-256 (SHA-2 family)                        sha256      256 bits\n",
            u"\n* 0  Haval [256 Bit, 5 passes]                     haval       256 bits\n" })
        EXPECT_TRUE(list.out.contains(QString::fromUtf16(line))) << list.out.toStdString();

    const ToolRun selftest = Tool({ QStringLiteral("selftest") });
    EXPECT_EQ(selftest.status, 0) << selftest.err.toStdString();
    // Exactly 23 self-test lines must end in " ok".
    EXPECT_EQ(selftest.out.count(QRegularExpression(QStringLiteral(" ok\\n"))), 23)
        << selftest.out.toStdString();

    // file-hash hashes the path text, not any file content, so a path that does not exist still
    // succeeds.
    const QString path = Path(QStringLiteral("no such file"));
    const ToolRun hash
        = Tool({ QStringLiteral("file-hash"), QStringLiteral("--hash"), QStringLiteral("sha1"), path });
    ASSERT_EQ(hash.status, 0) << hash.err.toStdString();
    StandardCipherSettings window(Dav());
    // Position 5 is the hash the round-trip test names SHA-1, the same one --hash sha1 picks. Its
    // hex digest is 40 characters long.
    window.SetHashIndex(5);
    // The output line is the digest, two spaces, the path and a newline.
    EXPECT_EQ(hash.out, window.GetFileHash(path) + QStringLiteral("  ") + path + QLatin1Char('\n'));
    EXPECT_EQ(window.GetFileHash(path).size(), 40);

    const ToolRun help = Tool({ QStringLiteral("--help") });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: vantry-crypt encrypt")));
}

TEST_F(VantryCrypt, WrongArgumentsAreAUsageErrorWithStatusTwo)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), "x");
    const QString target = Path(QStringLiteral("target"));
    // Each list is wrong in one way. The faults are a missing or unknown command, too few or too
    // many files, and a password on the command line. Others are an option without its value, an
    // unknown cipher, hash 13, an unknown option, a value on a flag, and two password sources. The
    // rest are options a command does not take, and method, key-file and password options that do
    // not fit together.
    const QStringList cases[] = {
        {},
        { QStringLiteral("frobnicate") },
        { QStringLiteral("encrypt"), source },
        { QStringLiteral("encrypt"), source, target, QStringLiteral("extra") },
        { QStringLiteral("encrypt"), QStringLiteral("--password"), QStringLiteral("hunter2"), source,
            target },
        { QStringLiteral("decrypt"), QStringLiteral("--password=hunter2"), source, target },
        { QStringLiteral("encrypt"), source, target, QStringLiteral("--cipher") },
        { QStringLiteral("encrypt"), QStringLiteral("--cipher"), QStringLiteral("enigma"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("--hash"), QStringLiteral("13"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("--verbose"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("--force=yes"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("-p"), passwordFile, QStringLiteral("--password-stdin"),
            source, target },
        { QStringLiteral("list"), QStringLiteral("--cipher"), QStringLiteral("rc4") },
        { QStringLiteral("selftest"), QStringLiteral("--force") },
        { QStringLiteral("file-hash") },
        { QStringLiteral("encrypt"), QStringLiteral("--method"), QStringLiteral("rot13"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("-m"), QStringLiteral("keyfile"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("--key-file"), passwordFile, source, target },
        { QStringLiteral("encrypt"), QStringLiteral("-m"), QStringLiteral("password"), QStringLiteral("-k"),
            passwordFile, source, target },
        { QStringLiteral("encrypt"), QStringLiteral("-m"), QStringLiteral("password"), QStringLiteral("-c"),
            QStringLiteral("rc4"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("--method=password"),
            QStringLiteral("--allow-empty-password"), source, target },
        { QStringLiteral("decrypt"), QStringLiteral("-m"), QStringLiteral("keyfile"), QStringLiteral("-k"),
            passwordFile, QStringLiteral("-p"), passwordFile, source, target },
        { QStringLiteral("decrypt"), QStringLiteral("-m"), QStringLiteral("keyfile"), QStringLiteral("-k"),
            passwordFile, QStringLiteral("--hash"), QStringLiteral("sha1"), source, target },
        { QStringLiteral("encrypt"), QStringLiteral("-m"), QStringLiteral("keyfile"),
            QStringLiteral("--key-file="), source, target },
        { QStringLiteral("list"), QStringLiteral("--method"), QStringLiteral("password") },
    };
    // Every case must be refused before any work. Each must exit with status 2, prefix its message
    // with the program name, never echo the password and write no target.
    for (const QStringList& arguments : cases) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vantry-crypt: "))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("hunter2"))) << "the password is not echoed";
    }
    // No case may create the target, so it must not exist after the loop.
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(VantryCrypt, FailuresNameTheFileAndTheReasonAndKeepTheEarlierTarget)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), PatternBytes(100));
    // 20 bytes is fewer than the 8 + 16 bytes that come ahead of the data in a Rijndael file.
    const QString shortFile = WriteFile(Path(QStringLiteral("short")), PatternBytes(20));
    // WriteFile also creates the out folder. The target's earlier content must survive every
    // failure below.
    const QString target = WriteFile(Path(QStringLiteral("out/target")), "earlier result");
    const QString missing = Path(QStringLiteral("missing"));
    struct Case {
        QStringList arguments;
        QString named;
        QString reason;
    };
    const QStringList withPassword { QStringLiteral("-p"), passwordFile };
    // Each case names the path the message must mention and a reason text. The cases are a missing
    // source, an existing target without --force, a file too short, a target in a missing folder,
    // a device as target and a missing password file.
    const Case cases[] = {
        { QStringList { QStringLiteral("encrypt") } + withPassword + QStringList { missing, target }, missing,
            QStringLiteral("No such file or directory") },
        { QStringList { QStringLiteral("encrypt") } + withPassword + QStringList { source, target }, target,
            QStringLiteral("--force") },
        { QStringList { QStringLiteral("decrypt"), QStringLiteral("-f") } + withPassword
                + QStringList { shortFile, target },
            shortFile, QStringLiteral("shorter than its salt and IV") },
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-f") } + withPassword
                + QStringList { source, Path(QStringLiteral("no folder/target")) },
            Path(QStringLiteral("no folder/target")), QStringLiteral("No such file or directory") },
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-f") } + withPassword
                + QStringList { source, QStringLiteral("/dev/full") },
            QStringLiteral("/dev/full"), QStringLiteral("not a regular file") },
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-f"), QStringLiteral("-p"), missing,
              source, target },
            missing, QStringLiteral("No such file or directory") },
        // No password option and no terminal to ask on.
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-f"), source, target }, QString(),
            QStringLiteral("No terminal to ask for the password") },
    };
    // The fixture starts the tool with setsid, so it has no controlling terminal to prompt on. The
    // last case's empty named text matches any message.
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // This is checked after every case, so a single failure that touched the target is caught.
        EXPECT_EQ(ReadFile(target), QByteArray("earlier result"));
    }
    // Only the target remains in out, so failed runs leave no partial or temporary file beside it.
    EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { "target" });

    // The file holds only a line ending, which gives an empty password. That password is refused
    // with status 1 unless --allow-empty-password is given.
    const QString empty = WriteFile(Path(QStringLiteral("empty password")), "\n");
    ToolRun run
        = Tool({ QStringLiteral("encrypt"), QStringLiteral("-p"), empty, source, Path(QStringLiteral("e")) });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("empty"))) << run.err.toStdString();
    run = Tool({ QStringLiteral("encrypt"), QStringLiteral("--allow-empty-password"), QStringLiteral("-p"),
        empty, source, Path(QStringLiteral("e")) });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
}

} // namespace
