#include "core/engine/process_engine.h"

#include "core/engine/hidden_files.h"
#include "core/engine/process_info_path.h"
#include "support/qt_app.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace vantry::core;

namespace {

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        vantry::test::EnsureCoreApplication();
        state.EncryptedFolder = Folder(QStringLiteral("enc/"));
        state.DecryptedFolder = Folder(QStringLiteral("dec/"));
        state.DebugInfoOn = true;
        hooks.autoDeleteSource = [this] { return autoDelete; };
        hooks.hideResults = [this] { return hide; };
        hooks.cipherName = [] { return QStringLiteral("Rijndael"); };
        hooks.hashName = [] { return QStringLiteral("SHA256"); };
        hooks.addProcessRecord = [this](const ProcessState& s) {
            records.push_back(s);
            sourceAtRecord.push_back(QFile::exists(s.SourcePath));
        };
        hooks.clearFileRows = [this] { rowsCleared = true; };
        engine.SetHooks(hooks);
        QObject::connect(&engine, &ProcessEngine::DebugLine, [this](const QString& line) { debug << line; });
    }

    QString Folder(const QString& relative)
    {
        QDir().mkpath(dir.filePath(relative));
        return dir.filePath(relative);
    }
    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    ProcessEngine::StartOutcome Start(std::uint16_t kind, const QString& source, const QString& target)
    {
        state.ProcessKind = kind;
        state.SourcePath = source;
        state.TargetPath = target;
        return engine.StartArmedKind();
    }

    QTemporaryDir dir;
    ProcessState state;
    ProcessEngine engine{state};
    ProcessEngine::Hooks hooks;
    bool autoDelete = false;
    bool hide = false;
    bool rowsCleared = false;
    std::vector<ProcessState> records;
    std::vector<bool> sourceAtRecord;
    QStringList debug;
};

} // namespace

TEST_F(Engine, EveryKindRoundTripsAndIsCountedAndRecorded)
{
    const WorkerJob copy = [](const WorkerInputs& in, const ProgressSink&) {
        QFile::copy(in.sourcePath, in.targetPath); // a stand-in cipher: the engine is under test
        return WorkerResult::Success(QFileInfo(in.targetPath).size());
    };
    hooks.standardEncrypt = hooks.standardDecrypt = [copy] { return copy; };
    engine.SetHooks(hooks);
    state.CurrentPassword = QStringLiteral("secret");
    state.KeyFilePath = Write(QStringLiteral("key.jpg"), "KEY");
    const QByteArray plain = "the contents of a.txt";
    const QString source = Write(QStringLiteral("docs/a.txt"), plain);
    for (const std::uint16_t method : {1, 2, 3}) {
        const QString encrypted = state.EncryptedFolder + QStringLiteral("a.txt");
        const QString decrypted = state.DecryptedFolder + QStringLiteral("a.txt");
        ASSERT_EQ(Start(EncryptingKindOf(method), source, encrypted), ProcessEngine::StartOutcome::Started);
        engine.WaitForIdle();
        ASSERT_EQ(Start(DecryptingKindOf(method), encrypted, decrypted), ProcessEngine::StartOutcome::Started);
        engine.WaitForIdle();
        EXPECT_EQ(Read(decrypted), plain) << method;
    }
    EXPECT_EQ(engine.LockNo(), 3);
    EXPECT_EQ(engine.UnlockNo(), 3);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[2].ProcessKind, kPasswordEncrypt);
    EXPECT_TRUE(engine.ProcessEnded());
    EXPECT_TRUE(debug.contains(QStringLiteral("End encrypt file ") + source + QStringLiteral(" using password.")));
    EXPECT_TRUE(debug.contains(QStringLiteral("Encript file ") + source +
                               QStringLiteral(" using Rijndael cipher and SHA256 hash algorithm.")));
}

TEST_F(Engine, RefusesStartsThatWouldLoseDataOrCannotRun)
{
    state.CurrentPassword = QStringLiteral("pw");
    const QString source = Write(QStringLiteral("enc/a.txt"), "data");
    EXPECT_EQ(Start(kKeyFileEncrypt, source, state.EncryptedFolder + QStringLiteral("a.txt")),
              ProcessEngine::StartOutcome::TargetIsSource);
    EXPECT_EQ(Read(source), QByteArray("data"));
    EXPECT_EQ(Start(kPasswordEncrypt, dir.filePath(QStringLiteral("gone")), state.DecryptedFolder + QStringLiteral("x")),
              ProcessEngine::StartOutcome::SourceMissing);
    state.CurrentPassword.clear();
    EXPECT_EQ(Start(kPasswordDecrypt, source, state.DecryptedFolder + QStringLiteral("a.txt")),
              ProcessEngine::StartOutcome::EmptyPassword);
    EXPECT_EQ(Start(kStandardEncrypt, source, state.DecryptedFolder + QStringLiteral("a.txt")),
              ProcessEngine::StartOutcome::NoCipher);
    EXPECT_EQ(Start(kNoProcess, source, state.DecryptedFolder + QStringLiteral("a.txt")),
              ProcessEngine::StartOutcome::NothingToStart);
    EXPECT_FALSE(QFile::exists(state.DecryptedFolder + QStringLiteral("a.txt")));
    EXPECT_TRUE(records.empty());
}

TEST_F(Engine, ASecondStartWhileAWorkerRunsIsRefused)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    hooks.standardEncrypt = [&] { return WorkerJob([&](const WorkerInputs& in, const ProgressSink&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        QFile::copy(in.sourcePath, in.targetPath);
        return WorkerResult::Success(QFileInfo(in.targetPath).size());
    }); };
    engine.SetHooks(hooks);
    const QString source = Write(QStringLiteral("s.txt"), "x");
    ASSERT_EQ(Start(kStandardEncrypt, source, state.EncryptedFolder + QStringLiteral("s.txt")),
              ProcessEngine::StartOutcome::Started);
    EXPECT_EQ(Start(kStandardEncrypt, source, state.EncryptedFolder + QStringLiteral("t.txt")),
              ProcessEngine::StartOutcome::Busy);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    engine.WaitForIdle();
    EXPECT_EQ(engine.LockNo(), 1);
}

TEST_F(Engine, AutomaticDeletionWipesOnlyBehindACompleteResult)
{
    autoDelete = true;
    state.CurrentPassword = QStringLiteral("pw");
    const QString kept = Write(QStringLiteral("kept.txt"), "keep me");
    state.KeyFilePath = dir.filePath(QStringLiteral("missing-key"));
    QSignalSpy failed(&engine, &ProcessEngine::ProcessFailed);
    ASSERT_EQ(Start(kKeyFileEncrypt, kept, state.EncryptedFolder + QStringLiteral("kept.txt")),
              ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(Read(kept), QByteArray("keep me"));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("missing-key")));
    EXPECT_EQ(engine.LockNo(), 0);
    EXPECT_TRUE(records.empty());

    const QString gone = Write(QStringLiteral("gone.txt"), "wipe me");
    ASSERT_EQ(Start(kPasswordEncrypt, gone, state.EncryptedFolder + QStringLiteral("gone.txt")),
              ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_EQ(QFileInfo(state.EncryptedFolder + QStringLiteral("gone.txt")).size(), 7);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(sourceAtRecord[0]) << "the record is made after the wipe";
}

TEST_F(Engine, AResultStandingInForTheSourceIsNotWiped)
{
    // A worker that claims more bytes than it wrote: the source must survive.
    autoDelete = true;
    hooks.standardEncrypt = [] { return WorkerJob([](const WorkerInputs& in, const ProgressSink&) {
        QFile::copy(in.sourcePath, in.targetPath);
        return WorkerResult::Success(QFileInfo(in.sourcePath).size() + 24);
    }); };
    engine.SetHooks(hooks);
    const QString source = Write(QStringLiteral("s.txt"), "short");
    ASSERT_EQ(Start(kStandardEncrypt, source, state.EncryptedFolder + QStringLiteral("s.txt")),
              ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(Engine, HiddenResultsAreListedForFileManagers)
{
    hide = true;
    state.CurrentPassword = QStringLiteral("pw");
    const QString source = Write(QStringLiteral("h.txt"), "hide");
    ASSERT_EQ(Start(kPasswordDecrypt, source, state.DecryptedFolder + QStringLiteral("h.txt")),
              ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_TRUE(IsListedHidden(state.DecryptedFolder + QStringLiteral("h.txt")));
}

TEST_F(Engine, FolderRunRecreatesTheFoldersBelowTheResultFolder)
{
    autoDelete = true; // each file's wipe comes before the next file
    state.CurrentPassword = QStringLiteral("pw");
    const QString shown = dir.filePath(QStringLiteral("Data"));
    const QString a = Write(QStringLiteral("Data/Sub/a.txt"), "A");
    const QString b = Write(QStringLiteral("Data/Sub/x/b.txt"), "BB");
    state.ProcessKind = kPasswordEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun({{a, QStringLiteral("File in folder")}, {b, QStringLiteral("File in folder")}},
                          [shown] { return shown; });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.resultText, QStringLiteral("The selected folder were encrypted."));
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(QFileInfo(state.EncryptedFolder + QStringLiteral("Sub/a.txt")).size(), 1);
    EXPECT_EQ(QFileInfo(state.EncryptedFolder + QStringLiteral("Sub/x/b.txt")).size(), 2);
    EXPECT_TRUE(debug.contains(QStringLiteral("Create new folder ") + state.EncryptedFolder + QStringLiteral("Sub/")));
    EXPECT_TRUE(debug.contains(QStringLiteral("Create new folder ") + state.EncryptedFolder + QStringLiteral("Sub/x/")));
    EXPECT_EQ(engine.LockNo(), 2);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(sourceAtRecord, std::vector<bool>({ false, false }));
    EXPECT_TRUE(rowsCleared);
    EXPECT_FALSE(state.FolderRun);
}

TEST_F(Engine, PackageRowsLandSideBySideAndFailuresAreCounted)
{
    state.CurrentPassword = QStringLiteral("pw");
    const QString a = Write(QStringLiteral("p/one/a.txt"), "A");
    const QString b = Write(QStringLiteral("p/two/b.txt"), "B");
    state.ProcessKind = kPasswordDecrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun({{a, QString()}, {dir.filePath(QStringLiteral("vanished.txt")), QString()}, {b, QString()}},
                          [] { return QString(); });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(report.resultText, QStringLiteral("Selected files are ready for use.\n\r1 of 3 files could not be processed."));
    EXPECT_TRUE(QFile::exists(state.DecryptedFolder + QStringLiteral("a.txt")));
    EXPECT_TRUE(QFile::exists(state.DecryptedFolder + QStringLiteral("b.txt")));
    EXPECT_FALSE(rowsCleared);
    EXPECT_TRUE(state.FolderRun);
}

TEST_F(Engine, StopDuringTheSecondOfFiveFilesFinishesItAndEndsTheRun)
{
    std::atomic<int> calls{0};
    hooks.standardEncrypt = [&] { return WorkerJob([&](const WorkerInputs& in, const ProgressSink&) {
        if (++calls == 2) {
            // Esc arrives while this file is in hand.
            QMetaObject::invokeMethod(&engine, [this] { engine.Cancel(); }, Qt::BlockingQueuedConnection);
        }
        QFile::copy(in.sourcePath, in.targetPath);
        return WorkerResult::Success(QFileInfo(in.targetPath).size());
    }); };
    engine.SetHooks(hooks);
    QList<FileRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({Write(QStringLiteral("F/f%1.txt").arg(i), "x"), QStringLiteral("File in folder")});
    state.ProcessKind = kStandardEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun(rows, [this] { return dir.path(); });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_TRUE(QFile::exists(state.EncryptedFolder + QStringLiteral("F/f1.txt")));
    EXPECT_FALSE(QFile::exists(state.EncryptedFolder + QStringLiteral("F/f2.txt")));
    EXPECT_TRUE(rowsCleared);
    EXPECT_EQ(engine.LockNo(), 1) << "the file finished after the stop ends as kind 0";
}

TEST(ProcessInfoPathRule, EmptyNamesBecomeResultAndTheExtensionIsAddedOnce)
{
    const std::pair<FileChoice, std::optional<QString>> cases[] = {
        {{true, QStringLiteral("/d"), QString()}, QStringLiteral("/d/Result.pir")},
        {{true, QStringLiteral("/d/"), QStringLiteral("h.pir")}, QStringLiteral("/d/h.pir")},
        {{true, QStringLiteral("/d"), QStringLiteral("h.pir.old")}, QStringLiteral("/d/h.pir.old")},
        {{true, QStringLiteral("/d"), QStringLiteral("h")}, QStringLiteral("/d/h.pir")},
        {{false, QStringLiteral("/d"), QStringLiteral("h")}, std::nullopt},
        {{true, QString(), QStringLiteral("h")}, std::nullopt},
    };
    for (const auto& [choice, expected] : cases)
        EXPECT_EQ(ProcessInfoPath(choice), expected) << choice.FileName.toStdString();
}
