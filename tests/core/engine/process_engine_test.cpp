/*
 * Checks ProcessEngine: starting an armed kind from ProcessState, running each file on a worker,
 * and reporting through signals and hooks. The Engine fixture counts every hook call and keeps a
 * copy of the state at each process record, together with whether the source still existed then.
 * It also collects DebugLine text. Tests either inject WorkerJobs for the standard kinds or use
 * the engine's own password and key-file kinds, whose results the tests expect to equal the input
 * XORed with the password or key bytes. Single starts go through Start and WaitForIdle. Folder and
 * package runs go through StartFolderRun with rows and a shown-folder callback, and end with one
 * FolderRunEnded report. HeldInsideFile parks a real worker inside a chosen file, so Cancel and
 * Shutdown land mid-file at any machine speed.
 */
#include "core/engine/process_engine.h"

#include "core/engine/folder_targets.h"
#include "core/engine/hidden_files.h"
#include "core/engine/process_info_path.h"
#include "core/standard/standard_protect_process.h"
#include "support/qt_app.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace vantry::core;

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Fixture shared by the engine tests; each gets a fresh temporary folder, state, engine and hook
// counters.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        vantry::test::EnsureCoreApplication();
        // Folder keeps the trailing slash, so result paths are built by plain concatenation, e.g.
        // EncryptedFolder + "a.txt".
        state.EncryptedFolder = Folder(QStringLiteral("enc/"));
        state.DecryptedFolder = Folder(QStringLiteral("dec/"));
        state.DebugInfoOn = true;
        // Every hook raises hookCalls, so the shutdown tests can prove that no hook ran after
        // Shutdown.
        hooks.autoDeleteSource = [this] {
            ++hookCalls;
            return autoDelete;
        };
        hooks.hideResults = [this] {
            ++hookCalls;
            return hide;
        };
        hooks.cipherName = [this] {
            ++hookCalls;
            return QStringLiteral("Rijndael");
        };
        hooks.hashName = [this] {
            ++hookCalls;
            return QStringLiteral("SHA256");
        };
        // The record hook copies the whole state and notes whether the source still exists at that
        // moment. This tells whether the auto-delete wipe came before the record. onRecord then
        // lets a test act on the result right after it is recorded.
        hooks.addProcessRecord = [this](const ProcessState& s) {
            ++hookCalls;
            records.push_back(s);
            sourceAtRecord.push_back(QFile::exists(s.SourcePath));
            if (onRecord)
                onRecord(s);
        };
        hooks.clearFileRows = [this] {
            ++hookCalls;
            rowsCleared = true;
        };
        // SetHooks takes the hooks as they are now. A test that adds a hook to this member must
        // call SetHooks again.
        engine.SetHooks(hooks);
        QObject::connect(&engine, &ProcessEngine::DebugLine, [this](const QString& line) { debug << line; });
    }

    // Creates the folder, including its parents, and returns its path with any trailing slash
    // kept.
    QString Folder(const QString& relative)
    {
        QDir().mkpath(dir.filePath(relative));
        return dir.filePath(relative);
    }
    // Creates parent folders as needed and returns the full path. EXPECT_TRUE lets the test go on
    // if the file cannot be opened.
    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Same contract as the editor test's helper: the whole file, or "<missing>" when it cannot be
    // opened.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The engine reads kind, source and target from the shared state, so they are stored there
    // before StartArmedKind.
    ProcessEngine::StartOutcome Start(std::uint16_t kind, const QString& source, const QString& target)
    {
        state.ProcessKind = kind;
        state.SourcePath = source;
        state.TargetPath = target;
        return engine.StartArmedKind();
    }
    // Temporary files left anywhere below the folder (their names start with a dot).
    static QStringList Leftovers(const QString& folder)
    {
        // QDir::Hidden is needed because dot-named files count as hidden, and the engine's
        // temporary files are found only that way.
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
                found << path;
        }
        return found;
    }
    // Counts every signal of the engine that arrives once `after` is true.
    void CountSignalsAfter(const bool& after, int& count)
    {
        // The flag is read when each signal arrives, so only signals emitted after the test sets
        // it are counted.
        const auto note = [&after, &count] {
            if (after)
                ++count;
        };
        // Nine engine signals are watched, covering debug output, progress, counters, starts,
        // failures and every kind of ending.
        QObject::connect(&engine, &ProcessEngine::DebugLine, note);
        QObject::connect(&engine, &ProcessEngine::DebugBlankLine, note);
        QObject::connect(&engine, &ProcessEngine::Progress, note);
        QObject::connect(&engine, &ProcessEngine::CountersChanged, note);
        QObject::connect(&engine, &ProcessEngine::ProcessStarted, note);
        QObject::connect(&engine, &ProcessEngine::ProcessFailed, note);
        QObject::connect(&engine, &ProcessEngine::WipeFailed, note);
        QObject::connect(&engine, &ProcessEngine::SingleProcessEnded, note);
        QObject::connect(&engine, &ProcessEngine::FolderRunEnded, note);
    }
    // Lets whatever the engine or its worker left queued arrive.
    static void Drain()
    {
        // Posted events are delivered first, then the rest of the event queue, so queued signals
        // from the worker reach their receivers before the checks.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static QByteArray Xor(const QByteArray& bytes, const QByteArray& key)
    {
        QByteArray out = bytes;
        for (qsizetype k = 0; k < out.size(); ++k)
            out[k] = static_cast<char>(out[k] ^ key[k % key.size()]);
        return out;
    }

    // dir comes first so the paths made from it exist for the whole test; engine follows state
    // because it keeps that state.
    QTemporaryDir dir;
    ProcessState state;
    ProcessEngine engine { state };
    ProcessEngine::Hooks hooks;
    bool autoDelete = false;
    bool hide = false;
    bool rowsCleared = false;
    int hookCalls = 0;
    // Optional action run inside the record hook, after the record is stored.
    std::function<void(const ProcessState&)> onRecord;
    std::vector<ProcessState> records;
    // One entry per record: true when the source file still existed as the record was made.
    std::vector<bool> sourceAtRecord;
    QStringList debug;
};

// Lets a real worker into its file and holds it there until the engine tells it to
// stop, so that the stop arrives inside the file whatever the machine's pace. It
// gives up after half a minute: a stop that never comes lets the file complete.
class HeldInsideFile {
public:
    // heldJob counts from 1 in the order jobs are started through Wrap.
    explicit HeldInsideFile(int heldJob)
        : heldJob_(heldJob)
    {
    }

    // Jobs other than the held one run unchanged. The held job gets a copy of its inputs with a
    // replaced cancelled poll. On its second call that poll marks inside_ and waits in 10 ms
    // steps, up to 3000 times (half a minute), for the engine's own stop.
    WorkerJob Wrap(WorkerJob real)
    {
        return [this, real](const WorkerInputs& in, const ProgressSink& progress) {
            // Incremented on the worker thread, so the counter is atomic.
            const int job = ++jobs_;
            if (job != heldJob_)
                return real(in, progress);
            WorkerInputs held = in;
            // The poll count lives in a shared_ptr, so every copy of this function object shares
            // one count.
            held.control.cancelled = [this, stop = in.control.cancelled, polls = std::make_shared<int>(0)] {
                // The second look comes after the file was opened and its result begun.
                if (++*polls == 2) {
                    // Set before waiting, so WaitUntilInside returns while the worker is still
                    // held.
                    inside_ = true;
                    for (int i = 0; i < 3000 && !(stop && stop()); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // After the wait the engine's real stop state is passed on; a missing stop
                // function counts as not cancelled.
                return stop && stop();
            };
            // The result is kept so the test can check that the held file ended as cancelled.
            heldResult_ = real(held, progress);
            return heldResult_;
        };
    }

    // Runs the event loop in 10 ms slices so queued engine signals keep arriving; it has no time
    // limit of its own.
    void WaitUntilInside() const
    {
        while (!inside_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Read once the worker thread has ended.
    const WorkerResult& HeldResult() const { return heldResult_; }

private:
    const int heldJob_;
    std::atomic<int> jobs_ { 0 };
    // Written on the worker thread and polled on the test thread.
    std::atomic<bool> inside_ { false };
    // Plain member: it may be read only after the worker thread has ended.
    WorkerResult heldResult_;
};

} // namespace

TEST_F(Engine, EveryKindRoundTripsAndIsCountedAndRecorded)
{
    // Copies the source unchanged and reports the result size as success, so only the engine's
    // flow is tested here.
    const WorkerJob copy = [](const WorkerInputs& in, const ProgressSink&) {
        QFile::copy(in.sourcePath, in.targetPath); // a stand-in cipher: the engine is under test
        return WorkerResult::Success(QFileInfo(in.targetPath).size());
    };
    // Both standard hooks hand out the same copying job; the password and key-file kinds still use
    // the engine's own work.
    hooks.standardEncrypt = hooks.standardDecrypt = [copy] { return copy; };
    engine.SetHooks(hooks);
    state.CurrentPassword = QStringLiteral("secret");
    // The key file is needed by the key-file method, one of the three methods tried below.
    state.KeyFilePath = Write(QStringLiteral("key.jpg"), "KEY");
    const QByteArray plain = "the contents of a.txt";
    const QString source = Write(QStringLiteral("docs/a.txt"), plain);
    // Each method is encrypted into the encrypted folder and then decrypted from there into the
    // decrypted folder, and the result must equal the plain text.
    for (const std::uint16_t method : { 1, 2, 3 }) {
        const QString encrypted = state.EncryptedFolder + QStringLiteral("a.txt");
        const QString decrypted = state.DecryptedFolder + QStringLiteral("a.txt");
        ASSERT_EQ(Start(EncryptingKindOf(method), source, encrypted), ProcessEngine::StartOutcome::Started);
        engine.WaitForIdle();
        ASSERT_EQ(
            Start(DecryptingKindOf(method), encrypted, decrypted), ProcessEngine::StartOutcome::Started);
        engine.WaitForIdle();
        EXPECT_EQ(Read(decrypted), plain) << method;
    }
    // Encryptions and decryptions are counted apart: three of each.
    EXPECT_EQ(engine.LockNo(), 3);
    EXPECT_EQ(engine.UnlockNo(), 3);
    // One record per process, in order; index 2 is the second method's encryption, which is
    // expected to be kPasswordEncrypt.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[2].ProcessKind, kPasswordEncrypt);
    EXPECT_TRUE(engine.ProcessEnded());
    // The debug lines name the source, and the start line also names the cipher and hash given by
    // the hooks.
    EXPECT_TRUE(
        debug.contains(QStringLiteral("End encrypt file ") + source + QStringLiteral(" using password.")));
    EXPECT_TRUE(debug.contains(QStringLiteral("Encript file ") + source
        + QStringLiteral(" using Rijndael cipher and SHA256 hash algorithm.")));
}

TEST_F(Engine, RefusesStartsThatWouldLoseDataOrCannotRun)
{
    state.CurrentPassword = QStringLiteral("pw");
    // The source lies in the encrypted folder, so its target is the source itself and the start is
    // refused before anything is touched.
    const QString source = Write(QStringLiteral("enc/a.txt"), "data");
    EXPECT_EQ(Start(kKeyFileEncrypt, source, state.EncryptedFolder + QStringLiteral("a.txt")),
        ProcessEngine::StartOutcome::TargetIsSource);
    EXPECT_EQ(Read(source), QByteArray("data"));
    // A missing source is refused before any password check.
    EXPECT_EQ(Start(kPasswordEncrypt, dir.filePath(QStringLiteral("gone")),
                  state.DecryptedFolder + QStringLiteral("x")),
        ProcessEngine::StartOutcome::SourceMissing);
    // With the password cleared, a password kind is refused.
    state.CurrentPassword.clear();
    EXPECT_EQ(Start(kPasswordDecrypt, source, state.DecryptedFolder + QStringLiteral("a.txt")),
        ProcessEngine::StartOutcome::EmptyPassword);
    // The fixture sets no standardEncrypt hook, so the standard kind has no cipher.
    EXPECT_EQ(Start(kStandardEncrypt, source, state.DecryptedFolder + QStringLiteral("a.txt")),
        ProcessEngine::StartOutcome::NoCipher);
    EXPECT_EQ(Start(kNoProcess, source, state.DecryptedFolder + QStringLiteral("a.txt")),
        ProcessEngine::StartOutcome::NothingToStart);
    // None of the refused starts writes a result or makes a record.
    EXPECT_FALSE(QFile::exists(state.DecryptedFolder + QStringLiteral("a.txt")));
    EXPECT_TRUE(records.empty());
}

TEST_F(Engine, ASecondStartWhileAWorkerRunsIsRefused)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // The job blocks on the condition variable until release is set, which keeps the first worker
    // running.
    hooks.standardEncrypt = [&] {
        return WorkerJob([&](const WorkerInputs& in, const ProgressSink&) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            QFile::copy(in.sourcePath, in.targetPath);
            return WorkerResult::Success(QFileInfo(in.targetPath).size());
        });
    };
    engine.SetHooks(hooks);
    const QString source = Write(QStringLiteral("s.txt"), "x");
    ASSERT_EQ(Start(kStandardEncrypt, source, state.EncryptedFolder + QStringLiteral("s.txt")),
        ProcessEngine::StartOutcome::Started);
    // A start while that worker is blocked is refused as Busy and does not queue.
    EXPECT_EQ(Start(kStandardEncrypt, source, state.EncryptedFolder + QStringLiteral("t.txt")),
        ProcessEngine::StartOutcome::Busy);
    {
        // release is set under the mutex before the notify, so the waiting predicate is sure to
        // see it.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    engine.WaitForIdle();
    // Only the first start was counted.
    EXPECT_EQ(engine.LockNo(), 1);
}

TEST_F(Engine, AutomaticDeletionWipesOnlyBehindACompleteResult)
{
    autoDelete = true;
    state.CurrentPassword = QStringLiteral("pw");
    const QString kept = Write(QStringLiteral("kept.txt"), "keep me");
    // The key file does not exist, so the key-file job fails and auto-deletion must not wipe the
    // source.
    state.KeyFilePath = dir.filePath(QStringLiteral("missing-key"));
    QSignalSpy failed(&engine, &ProcessEngine::ProcessFailed);
    ASSERT_EQ(Start(kKeyFileEncrypt, kept, state.EncryptedFolder + QStringLiteral("kept.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(Read(kept), QByteArray("keep me"));
    // One ProcessFailed signal, whose message names the missing key path; no lock is counted and
    // no record is made.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("missing-key")));
    EXPECT_EQ(engine.LockNo(), 0);
    EXPECT_TRUE(records.empty());

    // A password encryption that succeeds lets the wipe run.
    const QString gone = Write(QStringLiteral("gone.txt"), "wipe me");
    ASSERT_EQ(Start(kPasswordEncrypt, gone, state.EncryptedFolder + QStringLiteral("gone.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_FALSE(QFile::exists(gone));
    // The result has the same 7 bytes as "wipe me", since the password result is the input XORed
    // with the password.
    EXPECT_EQ(QFileInfo(state.EncryptedFolder + QStringLiteral("gone.txt")).size(), 7);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(sourceAtRecord[0]) << "the record is made after the wipe";
}

TEST_F(Engine, AResultStandingInForTheSourceIsNotWiped)
{
    // A worker that claims more bytes than it wrote: the source must survive.
    autoDelete = true;
    hooks.standardEncrypt = [] {
        return WorkerJob([](const WorkerInputs& in, const ProgressSink&) {
            QFile::copy(in.sourcePath, in.targetPath);
            // The job reports 5 + 24 = 29 bytes while only the 5-byte copy was written.
            return WorkerResult::Success(QFileInfo(in.sourcePath).size() + 24);
        });
    };
    engine.SetHooks(hooks);
    const QString source = Write(QStringLiteral("s.txt"), "short");
    ASSERT_EQ(Start(kStandardEncrypt, source, state.EncryptedFolder + QStringLiteral("s.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    // The reported size does not match the result on disk, and the source must survive.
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
    // With the hide hook true the result is put on the hidden list that IsListedHidden checks.
    EXPECT_TRUE(IsListedHidden(state.DecryptedFolder + QStringLiteral("h.txt")));
}

TEST_F(Engine, FolderRunRecreatesTheFoldersBelowTheResultFolder)
{
    autoDelete = true; // each file's wipe comes before the next file
    state.CurrentPassword = QStringLiteral("pw");
    // The shown folder is Data, and the rows lie below it in Sub and Sub/x.
    const QString shown = dir.filePath(QStringLiteral("Data"));
    const QString a = Write(QStringLiteral("Data/Sub/a.txt"), "A");
    const QString b = Write(QStringLiteral("Data/Sub/x/b.txt"), "BB");
    state.ProcessKind = kPasswordEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    // Both rows carry the folder note, so each result recreates its path relative to Data below
    // the encrypted folder.
    engine.StartFolderRun(
        { { a, QStringLiteral("File in folder") }, { b, QStringLiteral("File in folder") } },
        [shown] { return shown; });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.resultText, QStringLiteral("The selected folder were encrypted."));
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(QFileInfo(state.EncryptedFolder + QStringLiteral("Sub/a.txt")).size(), 1);
    EXPECT_EQ(QFileInfo(state.EncryptedFolder + QStringLiteral("Sub/x/b.txt")).size(), 2);
    // Each created folder is logged with a trailing slash.
    EXPECT_TRUE(debug.contains(
        QStringLiteral("Create new folder ") + state.EncryptedFolder + QStringLiteral("Sub/")));
    EXPECT_TRUE(debug.contains(
        QStringLiteral("Create new folder ") + state.EncryptedFolder + QStringLiteral("Sub/x/")));
    // Two files gave two locks; with auto-deletion both sources are gone.
    EXPECT_EQ(engine.LockNo(), 2);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    // Both records were made after their wipes.
    EXPECT_EQ(sourceAtRecord, std::vector<bool>({ false, false }));
    // A folder run ends by clearing the file rows and resetting FolderRun.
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
    // Rows with empty notes are placed by file name alone, so one/a.txt and two/b.txt land side by
    // side in the decrypted folder.
    engine.StartFolderRun(
        { { a, QString() }, { dir.filePath(QStringLiteral("vanished.txt")), QString() }, { b, QString() } },
        [] { return QString(); }, RunOrigin::Package);
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.origin, RunOrigin::Package);
    // The vanished row is the one failure, and the result text adds "1 of 3".
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(report.resultText,
        QStringLiteral("Selected files are ready for use.\n\r1 of 3 files could not be processed."));
    EXPECT_TRUE(QFile::exists(state.DecryptedFolder + QStringLiteral("a.txt")));
    EXPECT_TRUE(QFile::exists(state.DecryptedFolder + QStringLiteral("b.txt")));
    // A package run keeps its rows.
    EXPECT_FALSE(rowsCleared);
    // The run is over: a single file started next ends with the window's updates.
    EXPECT_FALSE(state.FolderRun);
}

TEST_F(Engine, APackageEndingWithAFolderFileKeepsItsRowsAndNamesTheFolder)
{
    state.CurrentPassword = QStringLiteral("pw");
    const QString a = Write(QStringLiteral("single.txt"), "A");
    const QString b = Write(QStringLiteral("Data/Sub/b.txt"), "B");
    state.ProcessKind = kPasswordEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    // Only the second row carries the folder note, so the single file lands directly in the
    // encrypted folder and b lands in Sub/.
    engine.StartFolderRun(
        { { a, QString() }, { b, kFileInFolderNote } },
        [this] { return dir.filePath(QStringLiteral("Data")); }, RunOrigin::Package);
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    // Because the last row is a folder file, the result text names the folder, not the files.
    EXPECT_EQ(report.resultText, QStringLiteral("The selected folder were encrypted."));
    EXPECT_TRUE(QFile::exists(state.EncryptedFolder + QStringLiteral("single.txt")));
    EXPECT_TRUE(QFile::exists(state.EncryptedFolder + QStringLiteral("Sub/b.txt")));
    EXPECT_FALSE(rowsCleared);
    EXPECT_FALSE(state.FolderRun);
}

TEST_F(Engine, StopDuringTheSecondOfFiveFilesFinishesItAndEndsTheRun)
{
    std::atomic<int> calls { 0 };
    hooks.standardEncrypt = [&] {
        return WorkerJob([&](const WorkerInputs& in, const ProgressSink&) {
            // On the second file the job asks the engine thread to cancel and waits until that
            // call has run, so the stop is in place before this file is copied.
            if (++calls == 2) {
                // Esc arrives while this file is in hand.
                QMetaObject::invokeMethod(
                    &engine, [this] { engine.Cancel(); }, Qt::BlockingQueuedConnection);
            }
            QFile::copy(in.sourcePath, in.targetPath);
            return WorkerResult::Success(QFileInfo(in.targetPath).size());
        });
    };
    engine.SetHooks(hooks);
    QList<FileRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({ Write(QStringLiteral("F/f%1.txt").arg(i), "x"), QStringLiteral("File in folder") });
    state.ProcessKind = kStandardEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun(rows, [this] { return dir.path(); });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_TRUE(report.stopped);
    // Only two jobs ever ran: the second file still completes, and no third file starts.
    EXPECT_EQ(calls.load(), 2);
    EXPECT_TRUE(QFile::exists(state.EncryptedFolder + QStringLiteral("F/f1.txt")));
    EXPECT_FALSE(QFile::exists(state.EncryptedFolder + QStringLiteral("F/f2.txt")));
    EXPECT_TRUE(rowsCleared);
    EXPECT_EQ(engine.LockNo(), 1) << "the file finished after the stop ends as kind 0";
}

TEST_F(Engine, ShutdownStopsTheWorkerInsideItsFileAndLeavesNoPartialResult)
{
    HeldInsideFile held(1);
    // The real standard protect job is wrapped, and the first file is held.
    hooks.standardEncrypt = [&] { return held.Wrap(TStandardProtectProcess::Job(9, 14)); };
    engine.SetHooks(hooks);
    state.CurrentPassword = QStringLiteral("pw");
    // 64 << 20 bytes is 64 MiB, large enough that the worker is still inside the file when held.
    const qint64 size = qint64(64) << 20;
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size)); // sparse: quick to make, read as zeros
    }
    // A result already at the target must survive the stopped process.
    const QString target = Write(QStringLiteral("enc/big.bin"), "an earlier result");
    bool shutDown = false;
    int signalsAfter = 0;
    CountSignalsAfter(shutDown, signalsAfter);

    ASSERT_EQ(Start(kStandardEncrypt, source, target), ProcessEngine::StartOutcome::Started);
    held.WaitUntilInside();
    // Hook calls up to here are allowed; none may follow Shutdown.
    const int hookCallsBefore = hookCalls;
    // The held result is read right after Shutdown with no wait, so the test expects Shutdown to
    // have stopped and joined the worker.
    engine.Shutdown();
    shutDown = true;

    EXPECT_TRUE(held.HeldResult().cancelled) << held.HeldResult().error.toStdString();
    // The earlier target is unchanged, no dot-named temporary file is left, and the source is
    // still all zero bytes.
    EXPECT_EQ(Read(target), QByteArray("an earlier result"));
    EXPECT_EQ(Leftovers(dir.path()), QStringList());
    const QByteArray sourceBytes = Read(source);
    EXPECT_EQ(sourceBytes.size(), size);
    EXPECT_EQ(sourceBytes.count('\0'), size);

    engine.Shutdown(); // again: nothing more happens
    Drain();
    // Once shut down, the engine starts nothing at all.
    EXPECT_EQ(Start(kStandardEncrypt, source, target), ProcessEngine::StartOutcome::NothingToStart);
    // Resetting counters after shutdown must not emit a signal either.
    engine.ResetCounters();
    Drain();
    EXPECT_EQ(signalsAfter, 0);
    EXPECT_EQ(hookCalls, hookCallsBefore);
    EXPECT_TRUE(records.empty());
}

TEST_F(Engine, CancelStopsTheFileInsideAndKeepsTheEarlierResultAndTheSource)
{
    HeldInsideFile held(1);
    hooks.standardEncrypt = [&] { return held.Wrap(TStandardProtectProcess::Job(9, 14)); };
    engine.SetHooks(hooks);
    state.CurrentPassword = QStringLiteral("pw");
    // 16 << 20 bytes is 16 MiB.
    const qint64 size = qint64(16) << 20;
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    const QString target = Write(QStringLiteral("enc/big.bin"), "an earlier result");
    QSignalSpy failed(&engine, &ProcessEngine::ProcessFailed);
    QSignalSpy ended(&engine, &ProcessEngine::SingleProcessEnded);

    ASSERT_EQ(Start(kStandardEncrypt, source, target), ProcessEngine::StartOutcome::Started);
    held.WaitUntilInside();
    engine.Cancel();
    engine.WaitForIdle();

    EXPECT_TRUE(held.HeldResult().cancelled) << held.HeldResult().error.toStdString();
    EXPECT_EQ(Read(target), QByteArray("an earlier result"));
    EXPECT_EQ(Leftovers(dir.path()), QStringList());
    EXPECT_EQ(QFileInfo(source).size(), size);
    EXPECT_EQ(failed.count(), 0) << "a cancel the user asked for is not reported as a failure";
    ASSERT_EQ(ended.count(), 1);
    // SingleProcessEnded carries kind kNoProcess and false as its second argument for a cancelled
    // file.
    EXPECT_EQ(ended.at(0).at(0).value<std::uint16_t>(), kNoProcess);
    EXPECT_FALSE(ended.at(0).at(1).toBool());
    EXPECT_TRUE(records.empty());
    // A cancelled file is not counted and makes no record.
    EXPECT_EQ(engine.LockNo(), 0);

    // The next process is not touched by the earlier cancel, and tells how far it is.
    QFile::remove(target);
    QSignalSpy progress(&engine, &ProcessEngine::Progress);
    ASSERT_EQ(Start(kStandardEncrypt, source, target), ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(records.size(), 1u);
    ASSERT_FALSE(progress.isEmpty());
    // A complete process reports 100 as its last progress value.
    EXPECT_EQ(progress.constLast().at(0).toInt(), 100);
    // The sealed result is larger than the 16 MiB source.
    EXPECT_GT(QFileInfo(target).size(), size);
}

TEST_F(Engine, CancelInsideTheThirdFileOfARunKeepsTwoResultsAndCountsNoFailure)
{
    // The third file is held, so two files have finished before the cancel arrives.
    HeldInsideFile held(3);
    hooks.standardEncrypt = [&] { return held.Wrap(TStandardProtectProcess::Job(9, 14)); };
    engine.SetHooks(hooks);
    state.CurrentPassword = QStringLiteral("pw");
    QList<FileRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({ Write(QStringLiteral("Data/Sub/f%1.txt").arg(i), "ten bytes!"), kFileInFolderNote });
    state.ProcessKind = kStandardEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    // RunFiles is emitted as each file begins, with its number and the row count.
    QSignalSpy files(&engine, &ProcessEngine::RunFiles);
    engine.StartFolderRun(rows, [this] { return dir.filePath(QStringLiteral("Data")); });
    held.WaitUntilInside();
    engine.Cancel();
    engine.WaitForIdle();

    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_TRUE(report.stopped);
    // The cancelled file counts neither as processed nor as failed.
    EXPECT_EQ(report.processed, 2);
    EXPECT_EQ(report.failed, 0);
    EXPECT_TRUE(QFile::exists(state.EncryptedFolder + QStringLiteral("Sub/f1.txt")));
    EXPECT_FALSE(QFile::exists(state.EncryptedFolder + QStringLiteral("Sub/f2.txt")));
    EXPECT_EQ(Leftovers(state.EncryptedFolder), QStringList());
    ASSERT_EQ(files.count(), 3);
    // Only three files began: numbers 1, 2 and 3, each out of 5.
    EXPECT_EQ(files.at(0).at(0).toInt(), 1);
    EXPECT_EQ(files.at(2).at(0).toInt(), 3);
    EXPECT_EQ(files.at(2).at(1).toInt(), 5);
}

TEST_F(Engine, ShutdownAtTheTenthFileOfARunKeepsTheNineResultsAndStartsNoMore)
{
    // The tenth file is held, so nine have finished when Shutdown arrives.
    HeldInsideFile held(10);
    hooks.standardEncrypt = [&] {
        ++hookCalls;
        return held.Wrap(TStandardProtectProcess::Job(9, 14));
    };
    engine.SetHooks(hooks);
    state.CurrentPassword = QStringLiteral("pw");
    const QString shown = dir.filePath(QStringLiteral("Data"));
    QList<FileRow> rows;
    for (int i = 0; i < 15; ++i)
        rows.append({ Write(QStringLiteral("Data/Sub/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "ten bytes!"),
            kFileInFolderNote });
    state.ProcessKind = kStandardEncrypt;
    state.FolderRun = true;
    bool shutDown = false;
    int signalsAfter = 0;
    CountSignalsAfter(shutDown, signalsAfter);

    // The shown-folder callback is a hook too, and it is counted.
    engine.StartFolderRun(rows, [&] {
        ++hookCalls;
        return shown;
    });
    held.WaitUntilInside();
    // Signals queued from the earlier files are delivered first, so the count taken next includes
    // them.
    Drain();
    const int hookCallsBefore = hookCalls;
    engine.Shutdown();
    shutDown = true;
    Drain();

    EXPECT_TRUE(held.HeldResult().cancelled) << held.HeldResult().error.toStdString();
    EXPECT_EQ(hookCalls, hookCallsBefore) << "no hook after Shutdown";
    EXPECT_EQ(signalsAfter, 0) << "no signal after Shutdown";
    // The ends of files the worker finished but had not yet handed over are not
    // told any more; their results stay all the same.
    EXPECT_LE(records.size(), 9u);
    for (int i = 0; i < 15; ++i) {
        const QString name = QStringLiteral("Sub/f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        // Each of the first nine sources of ten bytes gives 8 + 16 + 10 = 34 bytes; the held file
        // and those after it leave no result.
        if (i < 9)
            EXPECT_EQ(QFileInfo(state.EncryptedFolder + name).size(), 8 + 16 + 10) << i;
        else
            EXPECT_FALSE(QFileInfo::exists(state.EncryptedFolder + name)) << i;
        // Auto-deletion is off, so every source keeps its ten bytes.
        EXPECT_EQ(Read(rows[i].fileName), QByteArray("ten bytes!"));
    }
    EXPECT_EQ(Leftovers(dir.path()), QStringList());
    // After Shutdown neither a worker nor a folder run is active.
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(engine.IsFolderRunActive());
}

TEST_F(Engine, AKeyFileProcessRefusesAKeyFileThatIsItsSourceOrItsResult)
{
    const QByteArray keyBytes = "the digital object";
    const QString key = Write(QStringLiteral("objects/key.jpg"), keyBytes);
    const QString plain = Write(QStringLiteral("docs/a.txt"), "plain");
    const QString link = dir.filePath(QStringLiteral("objects/link.jpg"));
    // A symbolic link to the key is another path to the same file.
    ASSERT_TRUE(QFile::link(key, link));
    const QString hard = dir.filePath(QStringLiteral("docs/hard.jpg"));
    // A hard link made with POSIX link, which returns 0 on success, gives the key a second name in
    // another folder.
    ASSERT_EQ(::link(QFile::encodeName(key).constData(), QFile::encodeName(hard).constData()), 0);
    struct Case {
        const char* name;
        std::uint16_t kind;
        QString source;
        QString target;
        QString keyFile;
    };
    // Four refusals: the key is the source, the key is the result, a link to the key is the key
    // file, or the result is a hard-linked name of the key.
    const Case cases[] = {
        { "the key is the source", kKeyFileEncrypt, key, state.EncryptedFolder + QStringLiteral("key.jpg"),
            key },
        { "the key is the result", kKeyFileDecrypt, plain, key, key },
        { "the key is a link to the source", kKeyFileEncrypt, key,
            state.EncryptedFolder + QStringLiteral("k.jpg"), link },
        { "the result is another name of the key", kKeyFileDecrypt, plain, hard, key },
    };
    for (const Case& c : cases) {
        state.KeyFilePath = c.keyFile;
        EXPECT_EQ(Start(c.kind, c.source, c.target), ProcessEngine::StartOutcome::KeyFileInUse) << c.name;
        // MessageFor builds the text from the key file path in the state, quoting it.
        EXPECT_EQ(ProcessEngine::MessageFor(ProcessEngine::StartOutcome::KeyFileInUse, state),
            QStringLiteral("The key file \"") + c.keyFile
                + QStringLiteral(
                    "\" cannot be the file processed or its result. Choose another file or another "
                    "key file."));
        // WaitForIdle returns at once after a refused start.
        engine.WaitForIdle();
    }
    EXPECT_EQ(Read(key), keyBytes);
    // No case wrote a result or made a record, and the key is unchanged.
    EXPECT_TRUE(QDir(state.EncryptedFolder).isEmpty());
    EXPECT_TRUE(records.empty());

    // A run skips the row that is the key file and goes on with the others.
    state.KeyFilePath = key;
    const QString b = Write(QStringLiteral("objects/b.txt"), "bee");
    state.ProcessKind = kKeyFileEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    // Rows with empty notes land by file name; the key row fails and the other two are processed.
    engine.StartFolderRun(
        { { plain, QString() }, { key, QString() }, { b, QString() } }, [] { return QString(); });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.processed, 2);
    EXPECT_EQ(report.failed, 1);
    ASSERT_EQ(report.failures.size(), 1);
    // A run failure is reported as the row's path, a colon and the message.
    EXPECT_TRUE(report.failures[0].startsWith(key + QStringLiteral(": The key file")))
        << report.failures[0].toStdString();
    EXPECT_EQ(Read(key), keyBytes);
    EXPECT_FALSE(QFile::exists(state.EncryptedFolder + QStringLiteral("key.jpg")));
    // The key-file encryption is expected to XOR the data with the key bytes; the key is longer
    // than "bee", so only its first three bytes are used.
    EXPECT_EQ(Read(state.EncryptedFolder + QStringLiteral("b.txt")), Xor("bee", keyBytes));
}

TEST_F(Engine, ARunTellsItsFailuresOnceInItsReportInsteadOfOneMessageEach)
{
    // The key file is missing, so all seven rows fail.
    state.KeyFilePath = dir.filePath(QStringLiteral("missing-key"));
    QList<FileRow> rows;
    for (int i = 0; i < 7; ++i)
        rows.append({ Write(QStringLiteral("Data/Sub/f%1.txt").arg(i), "x"), kFileInFolderNote });
    state.ProcessKind = kKeyFileEncrypt;
    state.FolderRun = true;
    QSignalSpy failed(&engine, &ProcessEngine::ProcessFailed);
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun(rows, [this] { return dir.filePath(QStringLiteral("Data")); });
    engine.WaitForIdle();
    // Inside a run no ProcessFailed signal is emitted; failures go to the report.
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.processed, 0);
    EXPECT_EQ(report.failed, 7);
    // Seven files failed, but the report lists only the first five, each as path, colon and
    // message.
    ASSERT_EQ(report.failures.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(report.failures[i].startsWith(rows[i].fileName + QStringLiteral(": "))) << i;
        EXPECT_TRUE(report.failures[i].contains(QStringLiteral("missing-key"))) << i;
    }
    // The debug output still has one failure line for each of the seven files.
    EXPECT_EQ(debug.filter(QRegularExpression(QStringLiteral("^Process failed: .*missing-key"))).size(), 7);
    // Nothing was encrypted, and the result window says so.
    EXPECT_EQ(report.resultText, QStringLiteral("No file could be processed.\n\r7 of 7 files failed."));
    // Nothing succeeded, so nothing is counted.
    EXPECT_EQ(engine.LockNo(), 0);
}

TEST_F(Engine, AWipeThatFailsInARunIsToldWithTheRunAndAloneOtherwise)
{
    autoDelete = true;
    state.CurrentPassword = QStringLiteral("pw");
    const QString a = Write(QStringLiteral("Data/Sub/a.txt"), "A");
    const QString b = Write(QStringLiteral("Data/Sub/b.txt"), "B");
    const QString c = Write(QStringLiteral("Data/Sub/c.txt"), "C");
    // Another holder of a lock on b keeps it from being wiped.
    const int locked = ::open(QFile::encodeName(b).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    // LOCK_EX takes an exclusive flock on b, and the engine's wipe of b is then expected to fail.
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    state.ProcessKind = kPasswordEncrypt;
    state.FolderRun = true;
    QSignalSpy wipeFailed(&engine, &ProcessEngine::WipeFailed);
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun({ { a, kFileInFolderNote }, { b, kFileInFolderNote }, { c, kFileInFolderNote } },
        [this] { return dir.filePath(QStringLiteral("Data")); });
    engine.WaitForIdle();
    // Within the run the wipe failure goes into the report, not into a WipeFailed signal.
    EXPECT_EQ(wipeFailed.count(), 0);
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.processed, 2);
    EXPECT_EQ(report.failed, 1);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures[0].startsWith(b + QStringLiteral(": Cannot open for wiping")))
        << report.failures[0].toStdString();
    EXPECT_EQ(report.resultText,
        QStringLiteral("The selected folder were encrypted.\n\r1 of 3 files could not be processed."));
    // a and c were wiped, and b keeps its contents.
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(Read(b), QByteArray("B"));
    EXPECT_FALSE(QFile::exists(c));

    // A single file still tells its own failure.
    ASSERT_EQ(Start(kPasswordEncrypt, b, state.EncryptedFolder + QStringLiteral("b-again.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    // A single start emits WipeFailed once for the same locked file.
    EXPECT_EQ(wipeFailed.count(), 1);
    ::close(locked);
}

TEST_F(Engine, ARunKeepsTheKindFoldersPasswordAndKeyFileItStartedWith)
{
    const QByteArray password = "first";
    state.CurrentPassword = QString::fromLatin1(password);
    const QString encrypted = state.EncryptedFolder;
    QList<FileRow> rows;
    for (int i = 0; i < 4; ++i)
        rows.append(
            { Write(QStringLiteral("Data/Sub/f%1.txt").arg(i), QByteArray("contents ") + char('0' + i)),
                kFileInFolderNote });
    state.ProcessKind = kPasswordEncrypt;
    state.FolderRun = true;
    // The window is re-armed and its fields change while the run goes on.
    QObject::connect(&engine, &ProcessEngine::ProcessStarted, [this] {
        state.ProcessKind = kKeyFileDecrypt;
        state.EncryptedFolder = Folder(QStringLiteral("other-enc/"));
        state.DecryptedFolder = Folder(QStringLiteral("other-dec/"));
        state.CurrentPassword = QStringLiteral("second");
        state.KeyFilePath = Write(QStringLiteral("key.jpg"), "KEY");
    });
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun(rows, [this] { return dir.filePath(QStringLiteral("Data")); });
    engine.WaitForIdle();

    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    EXPECT_EQ(report.kind, kPasswordEncrypt);
    EXPECT_EQ(report.processed, 4);
    EXPECT_EQ(report.resultText, QStringLiteral("The selected folder were encrypted."));
    // Every result lies below the original encrypted folder and is the contents XORed with the
    // first password.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Read(encrypted + QStringLiteral("Sub/f%1.txt").arg(i)),
            Xor(QByteArray("contents ") + char('0' + i), password))
            << i;
    // The folders set during the run stay empty.
    EXPECT_TRUE(QDir(state.EncryptedFolder).isEmpty());
    EXPECT_TRUE(QDir(state.DecryptedFolder).isEmpty());
    // Four encryptions are counted and no decryption, and every record keeps the kind the run
    // started with.
    EXPECT_EQ(engine.LockNo(), 4);
    EXPECT_EQ(engine.UnlockNo(), 0);
    ASSERT_EQ(records.size(), 4u);
    for (const ProcessState& record : records)
        EXPECT_EQ(record.ProcessKind, kPasswordEncrypt);
}

TEST_F(Engine, ASingleProcessEndsAsTheKindItStartedWithUnlessCancelled)
{
    state.CurrentPassword = QStringLiteral("pw");
    const QString source = Write(QStringLiteral("s.txt"), "data");
    std::function<void()> whileRunning;
    // whileRunning is set per stage, so each start can act while its process runs.
    QObject::connect(&engine, &ProcessEngine::ProcessStarted, [&] {
        if (whileRunning)
            whileRunning();
    });
    QSignalSpy ended(&engine, &ProcessEngine::SingleProcessEnded);

    // Decrypt is armed (F10) while the encryption runs.
    whileRunning = [this] { state.ProcessKind = kPasswordDecrypt; };
    ASSERT_EQ(Start(kPasswordEncrypt, source, state.EncryptedFolder + QStringLiteral("a.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(engine.LockNo(), 1);
    EXPECT_EQ(engine.UnlockNo(), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ProcessKind, kPasswordEncrypt);
    ASSERT_EQ(ended.count(), 1);
    // The process still ends as the encryption it started as.
    EXPECT_EQ(ended.at(0).at(0).value<std::uint16_t>(), kPasswordEncrypt);

    // Cancelled while it runs: it counts nothing. The file is stopped inside, or,
    // when it was done before the stop was seen, ends as kind 0.
    whileRunning = [this] { engine.Cancel(); };
    ASSERT_EQ(Start(kPasswordEncrypt, source, state.EncryptedFolder + QStringLiteral("b.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    EXPECT_EQ(engine.LockNo(), 1);
    // Either outcome is accepted: a record of kind kNoProcess when the file finished before the
    // stop was seen, or no result file at all.
    ASSERT_LE(records.size(), 2u);
    if (records.size() == 2u)
        EXPECT_EQ(records[1].ProcessKind, kNoProcess);
    else
        EXPECT_FALSE(QFile::exists(state.EncryptedFolder + QStringLiteral("b.txt")));
    ASSERT_EQ(ended.count(), 2);
    // Either way the end signal carries kNoProcess, and no lock is counted.
    EXPECT_EQ(ended.at(1).at(0).value<std::uint16_t>(), kNoProcess);

    // The next process is counted again.
    whileRunning = nullptr;
    ASSERT_EQ(Start(kPasswordDecrypt, source, state.DecryptedFolder + QStringLiteral("c.txt")),
        ProcessEngine::StartOutcome::Started);
    engine.WaitForIdle();
    // The cancel does not stick: the next decryption is counted.
    EXPECT_EQ(engine.UnlockNo(), 1);
}

TEST_F(Engine, AResultThatDidNotReachTheDiskByTheEndOfTheRunIsCountedAsFailed)
{
    state.CurrentPassword = QStringLiteral("pw");
    QList<FileRow> rows;
    for (const char* name : { "a.txt", "b.txt", "c.txt" })
        rows.append({ Write(QStringLiteral("Data/Sub/") + QLatin1String(name), "x"), kFileInFolderNote });
    const QString lost = state.EncryptedFolder + QStringLiteral("Sub/b.txt");
    // The result is gone before the run's flush could put it on disk.
    onRecord = [lost](const ProcessState& s) {
        if (s.TargetPath == lost)
            QFile::remove(lost);
    };
    state.ProcessKind = kPasswordEncrypt;
    state.FolderRun = true;
    QSignalSpy ended(&engine, &ProcessEngine::FolderRunEnded);
    engine.StartFolderRun(rows, [this] { return dir.filePath(QStringLiteral("Data")); });
    engine.WaitForIdle();
    ASSERT_EQ(ended.count(), 1);
    const auto report = ended.at(0).at(0).value<FolderRunReport>();
    // The file lost before the flush counts as failed, and the debug output has one "Result not
    // flushed to disk" line for it.
    EXPECT_EQ(report.processed, 2);
    EXPECT_EQ(report.failed, 1);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures[0].startsWith(lost + QStringLiteral(": ")))
        << report.failures[0].toStdString();
    EXPECT_EQ(debug.filter(QStringLiteral("Result not flushed to disk: ") + lost).size(), 1);
    EXPECT_EQ(report.resultText,
        QStringLiteral("The selected folder were encrypted.\n\r1 of 3 files could not be processed."));
}

TEST(ProcessInfoPathRule, EmptyNamesBecomeResultAndTheExtensionIsAddedOnce)
{
    // Six cases: an empty name becomes Result.pir; a trailing slash gives no double slash;
    // "h.pir.old" is kept unchanged; "h" gains ".pir"; a false flag or an empty folder gives no
    // path.
    const std::pair<FileChoice, std::optional<QString>> cases[] = {
        { { true, QStringLiteral("/d"), QString() }, QStringLiteral("/d/Result.pir") },
        { { true, QStringLiteral("/d/"), QStringLiteral("h.pir") }, QStringLiteral("/d/h.pir") },
        { { true, QStringLiteral("/d"), QStringLiteral("h.pir.old") }, QStringLiteral("/d/h.pir.old") },
        { { true, QStringLiteral("/d"), QStringLiteral("h") }, QStringLiteral("/d/h.pir") },
        { { false, QStringLiteral("/d"), QStringLiteral("h") }, std::nullopt },
        { { true, QString(), QStringLiteral("h") }, std::nullopt },
    };
    for (const auto& [choice, expected] : cases)
        EXPECT_EQ(ProcessInfoPath(choice), expected) << choice.FileName.toStdString();
}
