/*
 * Runs the standard protect and unprotect jobs the way the application does. Jobs are made by
 * StandardCipherSettings from a chosen cipher and hash index, then run on a separate thread,
 * through TStandardProtectProcess and TStandardUnprotectProcess, or by ProcessEngine from its
 * hooks. The tests check that a file written by one path opens by another, and that each process
 * object records its result and times. They also check that the cancel callback in the inputs
 * stops a run without leaving a file.
 */
#include "core/engine/process_engine.h"
#include "core/standard/standard_cipher_settings.h"
#include "core/standard/standard_file_routines.h"
#include "core/standard/standard_protect_process.h"
#include "core/standard/standard_unprotect_process.h"

#include "standard_test_files.h"
#include "support/qt_app.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace vantry::core;
using namespace vantry::test;

namespace {

class Workers : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Runs a job on a thread of its own, as the engine does.
    static WorkerResult RunOnWorkerThread(const WorkerJob& job, const WorkerInputs& inputs)
    {
        WorkerResult result;
        Qt::HANDLE workerThread = nullptr;
        // The job runs on a new QThread with an empty control. wait() joins the thread before
        // result is read, and the recorded thread id must differ from the caller's.
        QThread* thread = QThread::create([&] {
            workerThread = QThread::currentThreadId();
            result = job(inputs, {});
        });
        thread->start();
        thread->wait();
        delete thread;
        EXPECT_NE(workerThread, QThread::currentThreadId());
        return result;
    }

    // These tests use kind 1 for protect and 2 for unprotect; the password holds non-ASCII
    // letters.
    WorkerInputs Inputs(std::uint16_t kind, const QString& source, const QString& target) const
    {
        WorkerInputs inputs;
        inputs.kind = kind;
        inputs.sourcePath = source;
        inputs.targetPath = target;
        inputs.password = QStringLiteral("p\u00e4ssw\u00f6rd");
        return inputs;
    }

    QTemporaryDir dir;
    // Settings live in a file inside the temporary folder, so no test shares them with another.
    StandardCipherSettings settings { Path(QStringLiteral("DAV.ini")) };
};

TEST_F(Workers, RunOnAWorkerThreadAndReportWhatTheyWrote)
{
    const QByteArray plain = PatternBytes(20000);
    const QString source = WriteFile(Path(QStringLiteral("plain")), plain);
    settings.SetCipherIndex(12); // Twofish
    settings.SetHashIndex(6); // SHA-256
    const WorkerJob protect = settings.ProtectJob();
    const WorkerJob unprotect = settings.UnprotectJob();
    // Made jobs keep the pair they were made with.
    settings.SetCipherIndex(7);
    settings.SetHashIndex(9);

    const WorkerResult sealed = RunOnWorkerThread(protect, Inputs(1, source, Path(QStringLiteral("sealed"))));
    ASSERT_TRUE(sealed.ok) << sealed.error.toStdString();
    // Twofish has a 128-bit block: 8 salt, 16 IV and 20000 data bytes.
    EXPECT_EQ(sealed.bytesWritten, 8 + 16 + plain.size());
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("sealed"))).size(), sealed.bytesWritten);

    // The window's objects of the same pair open what the worker wrote.
    settings.SetCipherIndex(12);
    settings.SetHashIndex(6);
    ASSERT_TRUE(DecryptStandardFile(Path(QStringLiteral("sealed")), Path(QStringLiteral("by window")),
        *settings.Cipher(), *settings.Hash(), QStringLiteral("p\u00e4ssw\u00f6rd"))
                    .ok);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("by window"))), plain);

    const WorkerResult opened = RunOnWorkerThread(
        unprotect, Inputs(2, Path(QStringLiteral("sealed")), Path(QStringLiteral("opened"))));
    ASSERT_TRUE(opened.ok) << opened.error.toStdString();
    EXPECT_EQ(opened.bytesWritten, plain.size());
    EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), plain);
}

TEST_F(Workers, KeepTheirResultAndTheProtectingOneItsTimes)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), "tiny");
    TStandardProtectProcess protect(9, 14);
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_TRUE(protect.Execute(Inputs(1, source, Path(QStringLiteral("sealed")))).ok);
    EXPECT_TRUE(protect.ProcessResult);
    // ProcessStart must fall between the moment before Execute and ProcessEnd.
    EXPECT_LE(before, protect.ProcessStart);
    EXPECT_LE(protect.ProcessStart, protect.ProcessEnd);

    // The same object is reused with a missing source, so its result flag must drop from true to
    // false.
    const WorkerResult failed
        = protect.Execute(Inputs(1, Path(QStringLiteral("gone")), Path(QStringLiteral("x"))));
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(protect.ProcessResult);
    EXPECT_TRUE(protect.ProcessEnd.isValid()) << "the end is stamped on failure too";

    TStandardUnprotectProcess unprotect(9, 14);
    EXPECT_TRUE(
        unprotect.Execute(Inputs(2, Path(QStringLiteral("sealed")), Path(QStringLiteral("opened")))).ok);
    EXPECT_TRUE(unprotect.ProcessResult);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("opened"))), QByteArray("tiny"));

    TStandardUnprotectProcess unknown(14, 9); // ids swapped: neither is of its kind
    const WorkerResult refused
        = unknown.Execute(Inputs(2, Path(QStringLiteral("sealed")), Path(QStringLiteral("y"))));
    EXPECT_FALSE(refused.ok);
    // With the ids swapped there is no cipher, and Execute reports exactly this text.
    EXPECT_EQ(refused.error, QStringLiteral("No cipher is selected"));
    EXPECT_FALSE(unknown.ProcessResult);
}

TEST_F(Workers, TheEngineRunsThemForKindsOneAndTwo)
{
    EnsureCoreApplication();
    ProcessState state;
    // The folders end in a slash, so targets below are built by appending a file name.
    state.EncryptedFolder = Path(QStringLiteral("enc/"));
    state.DecryptedFolder = Path(QStringLiteral("dec/"));
    QDir().mkpath(state.EncryptedFolder);
    QDir().mkpath(state.DecryptedFolder);
    ProcessEngine engine(state);
    ProcessEngine::Hooks hooks;
    // The hooks read settings each time they are called, so index changes made later reach the
    // engine.
    hooks.cipherName = [this] { return settings.CipherText(); };
    hooks.hashName = [this] { return settings.HashText(); };
    hooks.standardEncrypt = [this] { return settings.ProtectJob(); };
    hooks.standardDecrypt = [this] { return settings.UnprotectJob(); };
    settings.SetCipherIndex(1);
    settings.SetHashIndex(2);
    engine.SetHooks(hooks);
    QStringList failures;
    QObject::connect(
        &engine, &ProcessEngine::ProcessFailed, [&](const QString& message) { failures << message; });

    const QByteArray plain = PatternBytes(5);
    state.ProcessKind = kStandardEncrypt;
    state.SourcePath = WriteFile(Path(QStringLiteral("a.txt")), plain);
    state.TargetPath = state.EncryptedFolder + QStringLiteral("a.txt");
    state.CurrentPassword = QStringLiteral("secret");
    // StartArmedKind takes the kind, paths and password from state; WaitForIdle is called before
    // the target is checked.
    ASSERT_EQ(engine.StartArmedKind(), ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(QFileInfo(state.TargetPath).size(), 8 + 8 + 5) << "Blowfish: salt, IV and the five bytes";

    state.ProcessKind = kStandardDecrypt;
    state.SourcePath = state.EncryptedFolder + QStringLiteral("a.txt");
    state.TargetPath = state.DecryptedFolder + QStringLiteral("a.txt");
    ASSERT_EQ(engine.StartArmedKind(), ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(ReadFile(state.TargetPath), plain);
    // One run in each direction was counted.
    EXPECT_EQ(engine.LockNo(), 1);
    EXPECT_EQ(engine.UnlockNo(), 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();

    // Without a selection there is no job to start.
    settings.SetHashIndex(-1);
    // With the hash index cleared, no job is started and the outcome says so.
    EXPECT_EQ(engine.StartArmedKind(), ProcessEngine::StartOutcome::NoCipher);
}

TEST_F(Workers, StopInsideTheFileWhenTheirInputsSaySo)
{
    const QString source = WriteFile(Path(QStringLiteral("plain")), PatternBytes(3 << 20));
    TStandardProtectProcess protect(9, 14);
    ASSERT_TRUE(protect.Execute(Inputs(1, source, Path(QStringLiteral("sealed")))).ok);

    auto looks = std::make_shared<int>(0);
    // Shared counter: a run stops on its second look at the callback. It is reset before the next
    // run.
    const auto stopAtTheSecondLook = [looks] { return ++*looks >= 2; };
    WorkerInputs sealing = Inputs(1, source, Path(QStringLiteral("again")));
    sealing.control.cancelled = stopAtTheSecondLook;
    // Job(9, 14) runs on a separate thread, as the engine would run it.
    const WorkerResult sealed = RunOnWorkerThread(TStandardProtectProcess::Job(9, 14), sealing);
    EXPECT_TRUE(sealed.cancelled) << sealed.error.toStdString();

    *looks = 0;
    WorkerInputs opening = Inputs(2, Path(QStringLiteral("sealed")), Path(QStringLiteral("opened")));
    opening.control.cancelled = stopAtTheSecondLook;
    TStandardUnprotectProcess unprotect(9, 14);
    const WorkerResult opened = unprotect.Execute(opening);
    EXPECT_TRUE(opened.cancelled) << opened.error.toStdString();
    EXPECT_FALSE(unprotect.ProcessResult);
    // Neither the cancelled "again" nor "opened" remains, and no temporary file is left beside
    // them.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList { "plain", "sealed" }))
        << "no result and no temporary file";
}

} // namespace
