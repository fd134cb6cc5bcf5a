// What the tool refuses before writing anything, and folder runs in which files
// fail.
#include "crypt_tool_fixture.h"
#include "window_paths.h"

#include <functional>

using namespace vantry::core;
using namespace vantry::test;

namespace {

class VantryCryptRefusals : public VantryCrypt {
protected:
    // Three files of distinct sizes in a tree with one sub-folder, plus a 64-byte key file outside
    // the tree. The tests check these contents again after each refused run.
    void SetUp() override
    {
        VantryCrypt::SetUp();
        tree = Path(QStringLiteral("data/Tree"));
        a = WriteFile(tree + QStringLiteral("/a.txt"), PatternBytes(300, 1));
        b = WriteFile(tree + QStringLiteral("/Sub/b.bin"), PatternBytes(400, 2));
        u = WriteFile(tree + QString::fromUtf8("/\xc3\xbc.bin"), PatternBytes(500, 3));
        keyFile = WriteFile(Path(QStringLiteral("key.bin")), PatternBytes(64, 4));
    }

    QString tree, a, b, u, keyFile;
};

// Every case must fail with status 1, give its reason and print no summary. It must also leave the
// data tree, the key file and the earlier result unchanged, and must not create the output folder.
TEST_F(VantryCryptRefusals, AreTheWindowsAndWriteNothing)
{
    const QString out = Path(QStringLiteral("out"));
    const QString existing = WriteFile(Path(QStringLiteral("existing/Tree/a.txt")), "earlier result");
    const QString emptyPassword = WriteFile(Path(QStringLiteral("empty password")), "\n");
    const QString overwritten = QStringLiteral("would overwrite the file itself");
    const QString keyInUse = QStringLiteral("cannot be the file processed or its result");
    const QStringList password { QStringLiteral("-m"), QStringLiteral("password"), QStringLiteral("-p"),
        passwordFile };
    const QStringList key { QStringLiteral("-m"), QStringLiteral("keyfile"), QStringLiteral("-k") };
    struct Case {
        QStringList arguments;
        QString reason;
    };
    // The cases cover these refusals: a target that is its own source; a folder result in the
    // folder that holds it; a key file that is the source, the target, or a file inside the source
    // tree; a password file holding only a newline; a password read from standard input, which
    // gets one newline; an existing result without -f; a missing key file; a file as a folder's
    // target; and a missing source.
    const Case cases[] = {
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-f") } + password + QStringList { a, a },
            overwritten },
        // A folder's results in the folder that holds it are the files themselves.
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-p"), passwordFile, tree,
              Path(QStringLiteral("data")) },
            overwritten },
        { QStringList { QStringLiteral("encrypt") } + key + QStringList { a, a, out + QStringLiteral("/x") },
            keyInUse },
        { QStringList { QStringLiteral("decrypt"), QStringLiteral("-f") } + key
                + QStringList { keyFile, a, keyFile },
            keyInUse },
        { QStringList { QStringLiteral("encrypt") } + key + QStringList { b, tree, out }, keyInUse },
        { QStringList { QStringLiteral("encrypt"), QStringLiteral("-m"), QStringLiteral("password"),
              QStringLiteral("-p"), emptyPassword, tree, out },
            QStringLiteral("empty password") },
        { QStringList { QStringLiteral("decrypt"), QStringLiteral("--password-stdin"), QStringLiteral("-m"),
              QStringLiteral("password"), a, out + QStringLiteral("/x") },
            QStringLiteral("empty password") },
        { QStringList { QStringLiteral("encrypt") } + password
                + QStringList { tree, Path(QStringLiteral("existing")) },
            QStringLiteral("exists (--force replaces it)") },
        { QStringList { QStringLiteral("encrypt") } + key
                + QStringList { Path(QStringLiteral("no key")), tree, out },
            QStringLiteral("Cannot open the key file") },
        { QStringList { QStringLiteral("encrypt") } + password + QStringList { tree, a },
            QStringLiteral("not a folder") },
        { QStringList { QStringLiteral("encrypt") } + password
                + QStringList { Path(QStringLiteral("none")), out },
            QStringLiteral("No such file or directory") },
    };
    const QMap<QString, QByteArray> before = TreeFiles(Path(QStringLiteral("data")));
    for (const Case& c : cases) {
        // Every case gets a single newline on standard input, so --password-stdin reads an empty
        // password.
        const ToolRun run = Tool(c.arguments, "\n");
        EXPECT_EQ(run.status, 1) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("done"))) << "refused before the run";
        EXPECT_EQ(TreeFiles(Path(QStringLiteral("data"))), before);
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(ReadFile(keyFile), PatternBytes(64, 4));
        EXPECT_EQ(TreeFiles(Path(QStringLiteral("existing"))).keys(), QStringList { "Tree/a.txt" });
        EXPECT_EQ(ReadFile(existing), QByteArray("earlier result"));
    }

    // --force replaces the earlier result; the standard cipher accepts an empty
    // password when asked to.
    ToolRun run = Tool(QStringList { QStringLiteral("encrypt"), QStringLiteral("-f") } + password
        + QStringList { tree, Path(QStringLiteral("existing")) });
    // With -f the earlier a.txt is replaced and the other two files join it, giving 3 files in the
    // result folder.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(TreeFiles(Path(QStringLiteral("existing/Tree"))).size(), 3);
    // No -m chooses the standard cipher. It takes the newline-only password file once
    // --allow-empty-password is given.
    run = Tool({ QStringLiteral("encrypt"), QStringLiteral("--allow-empty-password"), QStringLiteral("-p"),
        emptyPassword, tree, out });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
}

// Empty files are never processed, so a folder holding only them ends with status 0. No output
// folder is created.
TEST_F(VantryCryptRefusals, AFolderWithOnlyEmptyFilesHasNothingToDo)
{
    WriteFile(Path(QStringLiteral("Empty/nothing")), {});
    const ToolRun run = Tool({ QStringLiteral("encrypt"), QStringLiteral("-p"), passwordFile,
        Path(QStringLiteral("Empty")), Path(QStringLiteral("out")) });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("holds no file to process"))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out"))));
}

// A file that fails is skipped and the run goes on. Some files failing gives status 3, and all
// failing gives status 1. In every case the summary is the last line of standard error.
TEST_F(VantryCryptRefusals, AFailedFileIsPassedOverAndTheRunEndsPartial)
{
    const QString out = Path(QStringLiteral("out"));
    const QStringList password { QStringLiteral("-m"), QStringLiteral("password"), QStringLiteral("-p"),
        passwordFile };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QStringList arguments;
        int status;
        QString summary;
        QString reason;
        // An existing comment says no failed result may remain here. The test checks this by
        // comparing the folder's entries exactly.
        QString folder; // where the failed result would be: nothing of it may remain
        QStringList entries;
    };
    // The cases are these. A folder at b.bin's result place blocks it even with -f. A file named
    // Sub blocks the result sub-folder, so b.bin fails while the other two succeed. A 5-byte file
    // fails decryption next to three that succeed. A file at out/Tree blocks all three files.
    const Case cases[] = {
        { "a folder stands where a result goes",
            [&] { QDir().mkpath(out + QStringLiteral("/Tree/Sub/b.bin/kept")); },
            QStringList { QStringLiteral("encrypt"), QStringLiteral("-f"), QStringLiteral("-q") } + password
                + QStringList { tree, out },
            3, QStringLiteral("2 files done, 1 failed"), QStringLiteral("Sub/b.bin"),
            out + QStringLiteral("/Tree/Sub"), { "b.bin" } },
        { "a file stands where a result folder goes",
            [&] { WriteFile(out + QStringLiteral("/Tree/Sub"), "in the way"); },
            QStringList { QStringLiteral("encrypt") } + password + QStringList { tree, out }, 3,
            QStringLiteral("2 files done, 1 failed"), QStringLiteral("Sub/b.bin"),
            out + QStringLiteral("/Tree"), { "Sub", "a.txt", QString::fromUtf8("\xc3\xbc.bin") } },
        { "a file too short to be the standard cipher's",
            [&] { WriteFile(tree + QStringLiteral("/short"), "12345"); },
            QStringList { QStringLiteral("decrypt"), QStringLiteral("-p"), passwordFile, tree, out }, 3,
            QStringLiteral("3 files done, 1 failed"), QStringLiteral("shorter than its salt and IV"),
            out + QStringLiteral("/Tree"), { "Sub", "a.txt", QString::fromUtf8("\xc3\xbc.bin") } },
        { "every result blocked", [&] { WriteFile(out + QStringLiteral("/Tree"), "in the way"); },
            QStringList { QStringLiteral("encrypt") } + password + QStringList { tree, out }, 1,
            QStringLiteral("0 files done, 3 failed"), QStringLiteral("a.txt"), out, { "Tree" } },
    };
    // Each case starts from a missing output folder and no "short" file, so no case sees what an
    // earlier one left.
    for (const Case& c : cases) {
        QDir(out).removeRecursively();
        QFile::remove(tree + QStringLiteral("/short"));
        c.prepare();
        const ToolRun run = Tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("vantry-crypt: ") + c.summary + QLatin1Char('\n')))
            << c.what << "\n"
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << c.what << "\n" << run.err.toStdString();
        EXPECT_EQ(FolderEntries(c.folder), c.entries) << c.what;
    }
    // The last case's blocking file must survive its failed run unchanged.
    EXPECT_EQ(ReadFile(out + QStringLiteral("/Tree")), QByteArray("in the way"));
}

} // namespace
