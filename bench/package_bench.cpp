// Package figures: a package run against the folder run of the same files, and
// the archive of an encrypted files folder against `zip -r` of the same folder.
//
//   package_bench [files=2000] [archiveMiB=1024]
//
// Each measurement runs in a child process of its own, so its peak memory is its
// own; the median of three runs is printed.
#include "core/engine/folder_targets.h"
#include "core/engine/process_engine.h"
#include "core/packages/package_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vantry::core;

namespace {

// seconds is wall time and peakMiB is the child's ru_maxrss divided by 1024, that field being
// counted in KiB as on Linux.
struct Figure {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs work in a child and measures its wall time and peak memory.
Figure InChild(const std::function<int()>& work)
{
    // The clock starts before fork, so the time includes creating and reaping the child.
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    // The child exits with work's return value through _exit, so the parent's exit handlers and
    // static destructors do not run in it.
    if (child == 0)
        ::_exit(work());
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // A nonzero exit or a signal in any child ends the whole program with status 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "package_bench: a measured child failed\n");
        std::exit(1);
    }
    return { seconds, double(usage.ru_maxrss) / 1024.0 };
}

Figure Median(const std::function<Figure()>& measure)
{
    std::vector<Figure> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(measure());
    std::sort(
        runs.begin(), runs.end(), [](const Figure& a, const Figure& b) { return a.seconds < b.seconds; });
    // The middle run by time. Its peak memory is that run's figure, not a median of the three
    // peaks.
    return runs[1];
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "package_bench: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// One run of the engine over the rows, as the main window's folder process or the
// package window starts it.
int RunRows(const QList<FileRow>& rows, const QString& shown, const QString& result, RunOrigin origin)
{
    // Each child builds its own QCoreApplication, since it runs in a fresh process with one
    // application per process.
    int argc = 1;
    char name[] = "package_bench";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    ProcessState state;
    state.ProcessKind = kPasswordEncrypt;
    state.EncryptedFolder = state.DecryptedFolder = result;
    state.CurrentPassword = QStringLiteral("bench password");
    state.FolderRun = true;
    ProcessEngine engine(state);
    ProcessEngine::Hooks hooks;
    hooks.autoDeleteSource = [] { return false; };
    hooks.hideResults = [] { return false; };
    engine.SetHooks(hooks);
    FolderRunReport report;
    // The run's end copies the report out and leaves the event loop, which lets app.exec() return.
    QObject::connect(&engine, &ProcessEngine::FolderRunEnded, [&](const FolderRunReport& r) {
        report = r;
        app.quit();
    });
    // Deferred until the event loop runs, so the end signal's quit always finds a running loop.
    QTimer::singleShot(0, [&] {
        engine.StartFolderRun(
            rows, [shown] { return shown; }, origin);
    });
    app.exec();
    // Success only when nothing failed and every row was processed.
    return report.failed == 0 && report.processed == rows.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const qint64 archiveMiB = argc > 2 ? std::atoll(argv[2]) : 1024;
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/package-bench-XXXXXX"));
    if (!work.isValid())
        return 1;

    // Package and folder runs over the same small files.
    const QString source = work.filePath(QStringLiteral("source"));
    // A fixed seed gives the same file contents on every run. The same generator goes on to fill
    // the archive blocks.
    std::mt19937 random(7);
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < files; ++i) {
        for (char& c : bytes)
            c = char(random());
        // i / 100 puts 100 files in each folder: file 250 becomes d2/f250.bin.
        WriteFile(source + QStringLiteral("/d%1/f%2.bin").arg(i / 100).arg(i), bytes);
    }
    QList<FileRow> folderRows;
    QList<FileRow> packageRows;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The two lists name the same files and differ only in the note: kFileInFolderNote for the
        // folder run, empty for the package run.
        folderRows.append({ path, kFileInFolderNote });
        packageRows.append({ path, QString() });
    }
    int round = 0;
    const auto runOnce = [&](const QList<FileRow>& rows, RunOrigin origin) {
        // round gives every run its own result folder (result0/, result1/, …), which is removed
        // after the run.
        const QString result = work.filePath(QStringLiteral("result%1/").arg(round++));
        QDir().mkpath(result);
        const Figure figure
            = InChild([&] { return RunRows(rows, work.path() + QLatin1Char('/'), result, origin); });
        QDir(result).removeRecursively();
        return figure;
    };
    const Figure folder = Median([&] { return runOnce(folderRows, RunOrigin::Folder); });
    const Figure package = Median([&] { return runOnce(packageRows, RunOrigin::Package); });
    QDir(source).removeRecursively();
    std::printf("%d files of 4 KiB, password method, median of 3:\n", files);
    std::printf(
        "  %-28s %8.0f files/s  peak %6.1f MiB\n", "folder run", files / folder.seconds, folder.peakMiB);
    std::printf("  %-28s %8.0f files/s  peak %6.1f MiB  (%.2f x the folder run's rate)\n", "package run",
        files / package.seconds, package.peakMiB, folder.seconds / package.seconds);

    // The archive of an encrypted files folder: incompressible bytes in files of 16 MiB.
    const QString encrypted = work.filePath(QStringLiteral("encrypted"));
    QByteArray block(16 << 20, '\0');
    // m steps by 16, so a size that is not a multiple of 16 is rounded up: 1000 writes 63 files,
    // 1008 MiB. m / 256 puts 16 files in each part folder.
    for (qint64 m = 0; m < archiveMiB; m += 16) {
        // Four random bytes per step fill the block, so the files do not compress.
        for (qsizetype i = 0; i + 4 <= block.size(); i += 4) {
            const quint32 r = random();
            std::memcpy(block.data() + i, &r, 4);
        }
        WriteFile(encrypted + QStringLiteral("/part%1/file%2.bin").arg(m / 256).arg(m), block);
    }
    const QString ours = work.filePath(QStringLiteral("ours.zip"));
    const QString theirs = work.filePath(QStringLiteral("theirs.zip"));
    const Figure archive = Median([&] {
        return InChild([&] {
            CreateArchive(encrypted, ours);
            return 0;
        });
    });
    const Figure zip = Median([&] {
        // Removed before each run, because zip -r given an existing archive updates it instead of
        // writing a new one.
        QFile::remove(theirs);
        return InChild([&] {
            // The child changes into the folder so the archive holds relative paths. execlp
            // replaces the child, and 127 is returned only if it fails.
            if (::chdir(QFile::encodeName(encrypted).constData()) != 0)
                return 1;
            const std::string archivePath = QFile::encodeName(theirs).toStdString();
            ::execlp("zip", "zip", "-r", "-q", archivePath.c_str(), ".", static_cast<char*>(nullptr));
            return 127;
        });
    });
    // Throughput uses the requested size, not the rounded-up bytes actually written.
    const double mib = double(archiveMiB);
    std::printf(
        "Archive of %lld MiB of incompressible files, median of 3:\n", static_cast<long long>(archiveMiB));
    std::printf("  %-28s %8.1f MiB/s  peak %6.1f MiB  archive %lld bytes\n", "CreateArchive",
        mib / archive.seconds, archive.peakMiB, static_cast<long long>(QFileInfo(ours).size()));
    std::printf("  %-28s %8.1f MiB/s  peak %6.1f MiB  archive %lld bytes\n", "zip -r", mib / zip.seconds,
        zip.peakMiB, static_cast<long long>(QFileInfo(theirs).size()));
    // Ratio of zip's time to ours: above 1.0 means CreateArchive was faster.
    std::printf("  CreateArchive / zip -r throughput: %.2f (goal at least 1.0: %s)\n",
        zip.seconds / archive.seconds, zip.seconds / archive.seconds >= 1.0 ? "met" : "MISSED");
    return 0;
}
