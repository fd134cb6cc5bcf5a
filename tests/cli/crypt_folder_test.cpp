// Folder runs and every method, against the window's own paths both ways.
#include "crypt_tool_fixture.h"
#include "window_paths.h"

using namespace vantry::core;
using namespace vantry::test;

namespace {

// One parameter of the suite: a method, a readable name, and whether its output is repeatable
// enough to compare byte for byte.
struct MethodCase {
    const char* name;
    std::uint16_t method;
    bool sameBytesEveryTime; // no salt or IV: the window's result is the tool's, byte for byte
};

// Lets the test framework print a case by its name in failure messages.
void PrintTo(const MethodCase& method, std::ostream* out)
{
    *out << method.name;
}

class VantryCryptMethods : public VantryCrypt, public ::testing::WithParamInterface<MethodCase> {
protected:
    // The key file is written here for every method, but only the key-file method's options and
    // window paths use it.
    void SetUp() override
    {
        VantryCrypt::SetUp();
        keyFile = WriteFile(Path(QStringLiteral("key.bin")), PatternBytes(333, 9));
        window.SetCipherIndex(1); // Blowfish: a block of 64 bits
        window.SetHashIndex(9); // Tiger
    }

    // The tool's options for the method, the pair the window has chosen for the
    // standard cipher.
    QStringList MethodOptions() const
    {
        // The default branch is the standard cipher. Its -c and -H options name the same pair that
        // SetUp chose in the window, so tool and window use one cipher and hash.
        switch (GetParam().method) {
        case kPasswordMethod:
            return { QStringLiteral("-m"), QStringLiteral("password"), QStringLiteral("-p"), passwordFile };
        case kKeyFileMethod:
            return { QStringLiteral("--method=keyfile"), QStringLiteral("--key-file"), keyFile };
        default:
            return { QStringLiteral("-c"), QStringLiteral("blowfish"), QStringLiteral("-H"),
                QStringLiteral("tiger"), QStringLiteral("-p"), passwordFile };
        }
    }

    // The arguments go in a fixed order: command, extra options, method options, then source and
    // target last.
    ToolRun ToolRunning(const char* command, const QString& source, const QString& target,
        const QStringList& extra = {}) const
    {
        return Tool(QStringList { QString::fromLatin1(command) } + extra + MethodOptions()
            + QStringList { source, target });
    }

    // The key-file method gets no password, and the password methods get no key file. Each run
    // gives the window only what its method uses.
    QString WindowPassword() const { return GetParam().method == kKeyFileMethod ? QString() : password; }
    QString WindowKeyFile() const { return GetParam().method == kKeyFileMethod ? keyFile : QString(); }

    // A sub-folder, a hidden file, a name beyond ASCII, and empty files, one of
    // them alone in its folder.
    QMap<QString, QByteArray> MakeTree(const QString& root)
    {
        // The tree holds six files. Two are empty and four are not, so every run below expects 4
        // files processed.
        WriteFile(root + QStringLiteral("/a.txt"), PatternBytes(5000, 2));
        WriteFile(root
                + QString::fromUtf8("/\xc3\xbcn\xc3\xaf c\xc3\xb8"
                                    "d\xc3\xa9 \xe2\x9c\x93 \xd1\x84.bin"),
            PatternBytes(777, 3));
        WriteFile(root + QStringLiteral("/Sub/b.bin"), PatternBytes(70000, 4));
        WriteFile(root + QStringLiteral("/Sub/Deeper/.dotfile"), PatternBytes(1, 5));
        WriteFile(root + QStringLiteral("/empty.txt"), {});
        WriteFile(root + QStringLiteral("/Sub/only empty/nothing"), {});
        return TreeFiles(root);
    }

    QString keyFile;
    StandardCipherSettings window { Dav() };
};

TEST_P(VantryCryptMethods, RoundTripsAndMatchesTheWindowBothWays)
{
    const std::uint16_t encrypt = EncryptingKindOf(GetParam().method);
    const std::uint16_t decrypt = DecryptingKindOf(GetParam().method);
    const QString tree = Path(QStringLiteral("source/Tree"));
    const QMap<QString, QByteArray> plain = MakeTree(tree);
    const QMap<QString, QByteArray> taken = NonEmpty(plain);
    // NonEmpty keeps the four files with content; the empty ones are what the window's layout
    // leaves out.
    ASSERT_EQ(taken.size(), 4);

    ToolRun run = ToolRunning("encrypt", tree, Path(QStringLiteral("by tool")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    // The summary goes to standard error and counts only the 4 non-empty files.
    EXPECT_EQ(run.err, QStringLiteral("vantry-crypt: 4 files done, 0 failed\n"));
    const QMap<QString, QByteArray> sealed = TreeFiles(Path(QStringLiteral("by tool/Tree")));
    ASSERT_EQ(sealed.keys(), taken.keys()) << "the window's layout, without the empty files";
    for (const QString& name : taken.keys())
        EXPECT_NE(sealed[name].right(taken[name].size()), taken[name]) << name.toStdString();

    // The window's folder run over the same folder into its own result folder.
    FolderRunReport report = WindowFolderRun(
        encrypt, tree, Path(QStringLiteral("by window")), WindowPassword(), WindowKeyFile(), window);
    ASSERT_EQ(report.processed, 4);
    const QMap<QString, QByteArray> windowSealed = TreeFiles(Path(QStringLiteral("by window/Tree")));
    // The standard cipher adds salt and IV, so two runs never give equal bytes. For it, only the
    // file names are compared.
    if (GetParam().sameBytesEveryTime) {
        EXPECT_EQ(windowSealed, sealed);
    } else {
        EXPECT_EQ(windowSealed.keys(), sealed.keys());
    }

    // With -q a run in which every file succeeded prints nothing at all, not even the summary.
    run = ToolRunning("decrypt", Path(QStringLiteral("by tool/Tree")), Path(QStringLiteral("opened")),
        { QStringLiteral("-q") });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out + run.err, QString()) << "quiet when every file was done";
    EXPECT_EQ(TreeFiles(Path(QStringLiteral("opened/Tree"))), taken);

    run = ToolRunning(
        "decrypt", Path(QStringLiteral("by window/Tree")), Path(QStringLiteral("window's opened")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(TreeFiles(Path(QStringLiteral("window's opened/Tree"))), taken);

    // Opens the tool's results in the window, completing the cross-check in the other direction.
    report = WindowFolderRun(decrypt, Path(QStringLiteral("by tool/Tree")),
        Path(QStringLiteral("tool's opened")), WindowPassword(), WindowKeyFile(), window);
    EXPECT_EQ(report.processed, 4);
    EXPECT_EQ(TreeFiles(Path(QStringLiteral("tool's opened/Tree"))), taken);
}

TEST_P(VantryCryptMethods, OneFileMatchesTheWindowBothWays)
{
    const std::uint16_t encrypt = EncryptingKindOf(GetParam().method);
    const std::uint16_t decrypt = DecryptingKindOf(GetParam().method);
    // 100003 = 8 × 12500 + 3, so the data does not end on a 64-bit block boundary.
    const QByteArray plain = PatternBytes(100003, 6);
    const QString source = WriteFile(Path(QString::fromUtf8("pl\xc3\xa4in")), plain);

    ToolRun run = ToolRunning("encrypt", source, Path(QStringLiteral("by tool")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // A single file gets no summary line, unlike a folder run.
    EXPECT_EQ(run.out + run.err, QString()) << "no summary after one file";
    WorkerResult result = WindowFileProcess(
        encrypt, source, Path(QStringLiteral("by window")), WindowPassword(), WindowKeyFile(), window);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    if (GetParam().sameBytesEveryTime) {
        EXPECT_EQ(ReadFile(Path(QStringLiteral("by tool"))), ReadFile(Path(QStringLiteral("by window"))));
    }

    result = WindowFileProcess(decrypt, Path(QStringLiteral("by tool")),
        Path(QStringLiteral("tool's opened")), WindowPassword(), WindowKeyFile(), window);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("tool's opened"))), plain);
    run = ToolRunning("decrypt", Path(QStringLiteral("by window")), Path(QStringLiteral("window's opened")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("window's opened"))), plain);
}

// Only the password and key-file methods are marked repeatable. The standard cipher is only
// checked by names and by round trips.
INSTANTIATE_TEST_SUITE_P(EveryMethod, VantryCryptMethods,
    ::testing::Values(MethodCase { "StandardCipher", kStandardCipherMethod, false },
        MethodCase { "Password", kPasswordMethod, true }, MethodCase { "KeyFile", kKeyFileMethod, true }),
    [](const ::testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

} // namespace
