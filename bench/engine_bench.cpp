// The process engine against cp, in one run:
// - the password and the key-file transform of a large page-cached file against
//   `cp` of the same file: throughput and peak resident memory;
// - a folder run of many small files with the password method against `cp -r`
//   followed by `sync` (the goal: at most twice its time), and against `cp -r`
//   alone; without automatic deletion a run flushes its results to disk once, at
//   its end;
// - the same run with automatic deletion, which must flush every result before
//   it wipes the source, against the least a copy must do to keep every result
//   whole across a crash (temporary file, flush to disk, rename);
// - the longest stall of the event loop while the engine works, seen by a timer
//   that ticks every 5 ms; also for a transform with automatic deletion, whose
//   wiping of the source belongs off the event loop's thread as well.
// Every measurement runs in a child process of its own (this program again), so
// its wall time and peak memory (ru_maxrss) are its own and include start-up, as
// they do for cp. Nothing is dropped from the page cache: the sources are read
// once before the first run.
//
//   engine_bench [--runs N] [--size-mib M] [--files F] [--folder DIR]
//
// Defaults: 3 runs, 1024 MiB, 2000 files of 4 KiB, a new folder under /tmp that
// is removed afterwards. Run it from a Release build.
#include "core/engine/folder_targets.h"
#include "core/engine/process_engine.h"
#include "core/engine/process_state.h"
#include "core/engine/progress_meter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace vantry::core;

namespace {

const QString BenchPassword = QStringLiteral("benchmark password");
constexpr std::size_t KeyFileBytes = 1 << 20; // a digital object of a photo's size
constexpr std::size_t SmallFileMiB = 64; // for the peak-memory comparison
constexpr int StallTimerMs = 5;

// ---------------------------------------------------------------------------
// Child side: one engine process under a QCoreApplication event loop.

// The longest time between two ticks of a precise 5 ms timer beyond the interval.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(StallTimerMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0)
                maxStallNs_ = std::max(maxStallNs_, now - last_ - qint64(StallTimerMs) * 1000000);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    double MaxStallMs() const { return static_cast<double>(maxStallNs_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 maxStallNs_ = 0;
};

// Hooks as the engine's tests fill them: no hiding, a record list in memory, and
// automatic deletion only when asked for.
ProcessEngine::Hooks PlainHooks(int& records, bool autoDelete = false)
{
    ProcessEngine::Hooks hooks;
    hooks.autoDeleteSource = [autoDelete] { return autoDelete; };
    hooks.hideResults = [] { return false; };
    hooks.cipherName = [] { return QStringLiteral("Rijndael"); };
    hooks.hashName = [] { return QStringLiteral("SHA256"); };
    hooks.addProcessRecord = [&records](const ProcessState&) { ++records; };
    hooks.clearFileRows = [] {};
    return hooks;
}

// Lets the loop tick a little longer after the end, so a stall in the end
// handling itself is seen.
void QuitSoon()
{
    QTimer::singleShot(4 * StallTimerMs, QCoreApplication::instance(), &QCoreApplication::quit);
}

// argv: kind source target keyFile [wipe|shown]. With "wipe" the source is wiped
// after the transform, as automatic deletion does; with "shown" every progress
// report is turned into the text the window shows (amount, speed, time left). Prints "seconds stallMs ok
// records progressReports".
int ChildTransform(int argc, char** argv)
{
    if (argc < 6)
        return 64;
    QCoreApplication app(argc, argv);
    const std::uint16_t kind = static_cast<std::uint16_t>(std::atoi(argv[2]));
    ProcessState state;
    state.ProcessKind = kind;
    state.SourcePath = QString::fromLocal8Bit(argv[3]);
    state.TargetPath = QString::fromLocal8Bit(argv[4]);
    state.EncryptedFolder = state.DecryptedFolder
        = QFileInfo(state.TargetPath).absolutePath() + QLatin1Char('/');
    state.CurrentPassword = BenchPassword;
    state.KeyFilePath = QString::fromLocal8Bit(argv[5]);
    const bool wipe = argc > 6 && std::strcmp(argv[6], "wipe") == 0;
    const bool shown = argc > 6 && std::strcmp(argv[6], "shown") == 0;

    int records = 0;
    int reports = 0;
    bool ok = false;
    qint64 elapsedNs = 0;
    ProcessEngine engine(state);
    engine.SetHooks(PlainHooks(records, wipe));
    QElapsedTimer clock;
    QObject::connect(&engine, &ProcessEngine::Progress, [&reports](int) { ++reports; });
    ProgressMeter progressMeter;
    QString progressText;
    if (shown) {
        QObject::connect(&engine, &ProcessEngine::ProcessStarted, [&] {
            progressMeter.Start(QFileInfo(state.SourcePath).size(), QDateTime::currentMSecsSinceEpoch());
        });
        QObject::connect(&engine, &ProcessEngine::Progress, [&](int percent) {
            progressText = progressMeter.Text(percent, QDateTime::currentMSecsSinceEpoch());
        });
    }
    QObject::connect(&engine, &ProcessEngine::ProcessFailed,
        [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    QObject::connect(&engine, &ProcessEngine::SingleProcessEnded, [&](std::uint16_t, bool success) {
        elapsedNs = clock.nsecsElapsed();
        ok = success;
        QuitSoon();
    });
    StallMeter meter;
    QTimer::singleShot(0, [&] {
        clock.start();
        const ProcessEngine::StartOutcome outcome = engine.StartArmedKind();
        if (outcome != ProcessEngine::StartOutcome::Started) {
            std::fprintf(stderr, "%s\n", qPrintable(ProcessEngine::MessageFor(outcome, state)));
            QCoreApplication::exit(2);
        }
    });
    if (app.exec() != 0)
        return 2;
    std::printf("%.6f %.3f %d %d %d\n", static_cast<double>(elapsedNs) / 1e9, meter.MaxStallMs(), ok ? 1 : 0,
        records, reports);
    return ok ? 0 : 1;
}

// argv: selectedFolder resultFolder [wipe]. Collects the files below the selected
// folder as the window does and runs them with the password method; with "wipe"
// automatic deletion is on. Prints "seconds stallMs processed failed records".
int ChildFolderRun(int argc, char** argv)
{
    if (argc < 4)
        return 64;
    QCoreApplication app(argc, argv);
    const QString selected = QString::fromLocal8Bit(argv[2]);
    const bool wipe = argc > 4 && std::strcmp(argv[4], "wipe") == 0;
    ProcessState state;
    state.ProcessKind = kPasswordEncrypt;
    state.EncryptedFolder = state.DecryptedFolder = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');
    state.CurrentPassword = BenchPassword;
    state.FolderRun = true;
    // The folder the tree shows is the one that holds the selected folder.
    const QString shown = QFileInfo(selected).absolutePath() + QLatin1Char('/');

    int records = 0;
    qint64 elapsedNs = 0;
    FolderRunReport report;
    ProcessEngine engine(state);
    engine.SetHooks(PlainHooks(records, wipe));
    QElapsedTimer clock;
    QObject::connect(&engine, &ProcessEngine::FolderRunEnded, [&](const FolderRunReport& r) {
        elapsedNs = clock.nsecsElapsed();
        report = r;
        QuitSoon();
    });
    StallMeter meter;
    QTimer::singleShot(0, [&] {
        clock.start();
        QList<FileRow> rows;
        QDirIterator it(selected, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (file.size() > 0)
                rows.append({ file.filePath(), kFileInFolderNote });
        }
        engine.StartFolderRun(rows, [shown] { return shown; });
    });
    app.exec();
    std::printf("%.6f %.3f %d %d %d\n", static_cast<double>(elapsedNs) / 1e9, meter.MaxStallMs(),
        report.processed, report.failed, records);
    return report.failed == 0 && report.processed > 0 ? 0 : 1;
}

// argv: selectedFolder resultFolder. The least any copy that keeps its results
// whole across a crash must do per file: read it, write a temporary file beside
// the result, flush that to disk and rename it into place. No Qt, no engine.
int ChildDurableCopy(int argc, char** argv)
{
    if (argc < 4)
        return 64;
    const fs::path selected = argv[2];
    const fs::path result = fs::path(argv[3]) / selected.filename();
    std::vector<char> buffer(1 << 16);
    for (const auto& entry : fs::recursive_directory_iterator(selected)) {
        const fs::path target = result / fs::relative(entry.path(), selected);
        if (entry.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        fs::create_directories(target.parent_path());
        const int in = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp");
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (in < 0 || out < 0)
            return 1;
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
                return 1;
        if (::fsync(out) != 0 || ::close(out) != 0 || ::close(in) != 0
            || std::rename(temporary.c_str(), target.c_str()) != 0)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Parent side: files, children, figures.

struct Measured {
    double seconds = 0; // wall time of the whole child process
    double peakMiB = 0; // its ru_maxrss
    std::string output; // what it printed
};

// Ends the run; the work folder is still removed on the way out.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

Measured RunChild(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        Fail("pipe: " + std::string(std::strerror(errno)));
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        Fail("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(pipeFds[1]);
    Measured result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage { };
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(
            args[0] + " " + args[1] + " failed with status " + std::to_string(status) + ": " + result.output);
    return result;
}

// Pseudo-random bytes (xorshift), fast enough for a gigabyte.
void WriteFile(const fs::path& path, std::uint64_t size, std::uint64_t seed)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    while (size > 0) {
        for (std::uint64_t& word : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            word = x;
        }
        const std::uint64_t n = std::min<std::uint64_t>(size, block.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        size -= n;
    }
    if (!out)
        Fail("cannot write " + path.string());
}

// Reads the file once so that every run finds it in the page cache.
void Warm(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) { }
}

std::vector<std::uint8_t> Slice(const fs::path& path, std::uint64_t offset, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<std::uint8_t> bytes(n);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Key byte of a stream position.
using KeyAt = std::function<std::uint8_t(std::uint64_t)>;

// The result has the source's size, and its first and last bytes are the source's
// exclusive-or the repeating key.
void CheckXor(const fs::path& source, const fs::path& target, const KeyAt& keyAt)
{
    const std::uint64_t size = fs::file_size(source);
    if (fs::file_size(target) != size)
        Fail(target.string() + " has the wrong size");
    constexpr std::uint64_t probe = 1 << 16;
    for (const std::uint64_t offset : { std::uint64_t(0), size > probe ? size - probe : 0 }) {
        const auto in = Slice(source, offset, probe);
        const auto out = Slice(target, offset, probe);
        for (std::size_t k = 0; k < in.size(); ++k)
            if (out[k] != (in[k] ^ keyAt(offset + k)))
                Fail(target.string() + " differs at byte " + std::to_string(offset + k));
    }
}

std::vector<double> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> fields;
    for (double v; in >> v;)
        fields.push_back(v);
    return fields;
}

// Removes a result and lets the disk settle before the next measurement.
void Clear(const fs::path& path)
{
    fs::remove_all(path);
    ::sync();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Options {
    int runs = 3;
    std::uint64_t sizeMiB = 1024;
    int files = 2000;
    std::string folder;
};

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--size-mib" && hasValue)
            options.sizeMiB = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--files" && hasValue)
            options.files = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--folder" && hasValue)
            options.folder = argv[++i];
        else
            Fail("usage: engine_bench [--runs N] [--size-mib M] [--files F] [--folder DIR]");
    }
    return options;
}

int Parent(const std::string& self, const Options& options)
{
    fs::path work;
    bool removeWork = options.folder.empty();
    if (removeWork) {
        std::string pattern = "/tmp/vantry-engine-bench.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("mkdtemp: " + std::string(std::strerror(errno)));
        work = pattern;
    } else {
        work = options.folder;
        fs::create_directories(work);
    }
    struct Cleanup {
        fs::path path;
        bool active;
        ~Cleanup()
        {
            if (active)
                fs::remove_all(path);
        }
    } cleanup { work, removeWork };

    const std::uint64_t size = options.sizeMiB << 20;
    const fs::path big = work / "big.bin";
    const fs::path small = work / "small.bin";
    const fs::path key = work / "key.jpg";
    const fs::path bigKey = work / "big-key.bin";
    const fs::path selected = work / "tree" / "Selected";
    const fs::path out = work / "out";
    std::printf(
        "Preparing %s: %llu MiB file, %zu MiB file, 1 MiB and %llu MiB key files, %d files of 4 KiB\n",
        work.c_str(), static_cast<unsigned long long>(options.sizeMiB), SmallFileMiB,
        static_cast<unsigned long long>(options.sizeMiB), options.files);
    std::fflush(stdout);
    WriteFile(big, size, 1);
    WriteFile(small, SmallFileMiB << 20, 2);
    WriteFile(key, KeyFileBytes, 3);
    WriteFile(bigKey, size, 4);
    for (int i = 0; i < options.files; ++i) {
        // Ten sub-folders, so the run recreates folders too.
        const fs::path folder = selected / ("part" + std::to_string(i % 10));
        fs::create_directories(folder);
        WriteFile(folder / ("file" + std::to_string(i) + ".dat"), 4096, 100 + static_cast<std::uint64_t>(i));
    }
    ::sync();
    for (const fs::path& file : { big, small, key, bigKey })
        Warm(file);
    for (const auto& entry : fs::recursive_directory_iterator(selected))
        if (entry.is_regular_file())
            Warm(entry.path());

    std::vector<std::uint8_t> passwordBytes;
    for (const QChar c : BenchPassword)
        passwordBytes.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
    const KeyAt passwordKey
        = [&passwordBytes](std::uint64_t k) { return passwordBytes[k % passwordBytes.size()]; };
    const std::vector<std::uint8_t> keyBytes = Slice(key, 0, KeyFileBytes);
    const KeyAt keyFileKey = [&keyBytes](std::uint64_t k) { return keyBytes[k % keyBytes.size()]; };
    // A key as long as the file: key byte k is byte k of the key file.
    const std::vector<std::uint8_t> bigKeyHead = Slice(bigKey, 0, 1 << 16);
    const std::vector<std::uint8_t> bigKeyTail = Slice(bigKey, size - (1 << 16), 1 << 16);
    const KeyAt bigKeyKey
        = [&](std::uint64_t k) { return k < (1 << 16) ? bigKeyHead[k] : bigKeyTail[k - (size - (1 << 16))]; };

    // name -> values per run
    std::map<std::string, std::vector<double>> figures;
    auto transform = [&](const std::string& name, std::uint16_t kind, const fs::path& source,
                         const fs::path& keyFile, const KeyAt& expectedKey, const std::string& extra = {}) {
        fs::create_directories(out);
        const fs::path target = out / source.filename();
        std::vector<std::string> args { self, "--child-transform", std::to_string(kind), source, target,
            keyFile };
        if (!extra.empty())
            args.push_back(extra);
        const Measured m = RunChild(args);
        CheckXor(source, target, expectedKey);
        Clear(target);
        const auto f = Fields(m.output);
        if (f.size() < 5)
            Fail(name + ": unexpected output " + m.output);
        figures[name + ".seconds"].push_back(m.seconds);
        figures[name + ".engine_seconds"].push_back(f[0]);
        figures[name + ".stall_ms"].push_back(f[1]);
        figures[name + ".peak_mib"].push_back(m.peakMiB);
        std::printf("  %-34s %7.3f s (engine %7.3f s) %8.1f MiB peak  stall %6.2f ms  %d progress reports\n",
            name.c_str(), m.seconds, f[0], m.peakMiB, f[1], static_cast<int>(f[4]));
    };
    // Trees of small files are kept until the end: creating files right where many
    // were just deleted is slow on some file systems, and would favour whichever
    // side comes first.
    int trees = 0;
    auto copy = [&](const std::string& name, const std::vector<std::string>& args, const fs::path& target) {
        fs::create_directories(target.parent_path());
        const Measured m = RunChild(args);
        if (!fs::exists(target))
            Fail(name + " wrote nothing");
        if (fs::is_regular_file(target))
            Clear(target);
        else
            ::sync();
        figures[name + ".seconds"].push_back(m.seconds);
        figures[name + ".peak_mib"].push_back(m.peakMiB);
        std::printf("  %-34s %7.3f s %27.1f MiB peak\n", name.c_str(), m.seconds, m.peakMiB);
    };
    // With automatic deletion the sources are wiped: a fresh copy of the tree each
    // time, made before the clock starts.
    auto folderRun = [&](bool wipe) {
        const std::string name = wipe ? "folder_wiped" : "folder";
        const fs::path result = out / ("run" + std::to_string(++trees));
        fs::create_directories(result);
        fs::path source = selected;
        if (wipe) {
            source = work / ("victims" + std::to_string(trees)) / "Selected";
            fs::create_directories(source.parent_path());
            fs::copy(selected, source, fs::copy_options::recursive);
            ::sync();
        }
        std::vector<std::string> args { self, "--child-folder", source, result };
        if (wipe)
            args.push_back("wipe");
        const Measured m = RunChild(args);
        const auto f = Fields(m.output);
        if (f.size() < 5 || static_cast<int>(f[2]) != options.files || f[3] != 0)
            Fail(name + ": unexpected output " + m.output);
        std::size_t written = 0;
        for (const auto& entry : fs::recursive_directory_iterator(result / "Selected"))
            if (entry.is_regular_file() && fs::file_size(entry.path()) == 4096)
                ++written;
        if (written != static_cast<std::size_t>(options.files))
            Fail(name + " wrote " + std::to_string(written) + " files");
        if (wipe) {
            for (const auto& entry : fs::recursive_directory_iterator(source))
                if (entry.is_regular_file())
                    Fail(name + " left the source " + entry.path().string());
            fs::remove_all(source.parent_path());
        }
        ::sync();
        figures[name + ".seconds"].push_back(m.seconds);
        figures[name + ".engine_seconds"].push_back(f[0]);
        figures[name + ".stall_ms"].push_back(f[1]);
        figures[name + ".peak_mib"].push_back(m.peakMiB);
        std::printf("  %-34s %7.3f s (engine %7.3f s) %8.1f MiB peak  stall %6.2f ms\n",
            wipe ? "folder run, automatic deletion" : "folder run", m.seconds, f[0], m.peakMiB, f[1]);
    };
    auto copyTree = [&] {
        const fs::path result = out / ("cp" + std::to_string(++trees));
        copy("cp -r", { "/bin/cp", "-r", selected, result }, result);
    };
    // The copy and the flush of everything it wrote, which a run without automatic
    // deletion also ends with.
    auto copyTreeAndSync = [&] {
        const fs::path result = out / ("cpsync" + std::to_string(++trees));
        copy("cp -r + sync", { "/bin/sh", "-c", "/bin/cp -r \"$0\" \"$1\" && /bin/sync", selected, result },
            result);
    };
    auto durableCopy = [&] {
        const fs::path result = out / ("flushed" + std::to_string(++trees));
        copy("flushed copy", { self, "--child-durable-copy", selected, result }, result / "Selected");
    };

    for (int run = 1; run <= options.runs; ++run) {
        std::printf("Run %d\n", run);
        copy("cp", { "/bin/cp", big, out / "big.bin" }, out / "big.bin");
        transform("password", kPasswordEncrypt, big, key, passwordKey);
        transform("password, progress shown", kPasswordEncrypt, big, key, passwordKey, "shown");
        transform("key file", kKeyFileEncrypt, big, key, keyFileKey);
        transform("key file, key as long as the file", kKeyFileEncrypt, big, bigKey, bigKeyKey);
        transform("password, small file", kPasswordEncrypt, small, key, passwordKey);
        {
            // Automatic deletion wipes the source: a fresh copy of the file each run.
            const fs::path victim = work / "wiped.bin";
            fs::copy_file(big, victim, fs::copy_options::overwrite_existing);
            ::sync();
            fs::create_directories(out);
            const Measured m = RunChild({ self, "--child-transform", std::to_string(kPasswordEncrypt), victim,
                out / "wiped.bin", key, "wipe" });
            const auto f = Fields(m.output);
            if (f.size() < 5 || fs::exists(victim) || fs::file_size(out / "wiped.bin") != size)
                Fail("password with automatic deletion: unexpected result " + m.output);
            Clear(out / "wiped.bin");
            figures["wiped.stall_ms"].push_back(f[1]);
            figures["wiped.seconds"].push_back(m.seconds);
            std::printf("  %-34s %7.3f s (engine %7.3f s) %8.1f MiB peak  stall %6.2f ms\n",
                "password, automatic deletion", m.seconds, f[0], m.peakMiB, f[1]);
        }
        // Each one goes first in turn.
        const std::function<void()> treeCopies[]
            = { copyTree, copyTreeAndSync, durableCopy, [&] { folderRun(false); }, [&] { folderRun(true); } };
        constexpr int kTreeCopies = static_cast<int>(std::size(treeCopies));
        for (int i = 0; i < kTreeCopies; ++i)
            treeCopies[(run + i) % kTreeCopies]();
        std::fflush(stdout);
    }
    Clear(out);

    auto med = [&](const std::string& name) { return Median(figures.at(name)); };
    // The stall goal holds for every run, not only the median one.
    auto worst = [&](const std::string& name) {
        const std::vector<double>& values = figures.at(name);
        return *std::max_element(values.begin(), values.end());
    };
    const double mib = static_cast<double>(options.sizeMiB);
    const double cpRate = mib / med("cp.seconds");
    std::printf("\nMedians of %d runs (%llu MiB file; wall time of the whole process, start-up included)\n",
        options.runs, static_cast<unsigned long long>(options.sizeMiB));
    std::printf("  %-34s %9.0f MiB/s                  peak %7.1f MiB\n", "cp", cpRate, med("cp.peak_mib"));
    bool allMet = true;
    auto goal = [&allMet](bool met) {
        allMet = allMet && met;
        return met ? "met" : "MISSED";
    };
    for (const std::string name : { "password", "key file", "key file, key as long as the file" }) {
        const double rate = mib / med(name + ".seconds");
        std::printf(
            "  %-34s %9.0f MiB/s  ratio %.2f (%s)  peak %7.1f MiB  stall %.2f ms, worst %.2f ms (%s)\n",
            name.c_str(), rate, rate / cpRate, goal(rate / cpRate >= 0.5), med(name + ".peak_mib"),
            med(name + ".stall_ms"), worst(name + ".stall_ms"), goal(worst(name + ".stall_ms") <= 50));
    }
    // What showing the progress costs, engine time against engine time.
    const double shownCost
        = med("password, progress shown.engine_seconds") / med("password.engine_seconds") - 1;
    std::printf("  %-34s %+8.2f %% of the transform's time (%s)\n", "progress shown (text per report)",
        100 * shownCost, goal(shownCost < 0.02));
    std::printf(
        "  %-34s %9.0f MiB/s                  peak %7.1f MiB (memory does not follow the file size: %s)\n",
        "password, small file", static_cast<double>(SmallFileMiB) / med("password, small file.seconds"),
        med("password, small file.peak_mib"),
        goal(med("password.peak_mib") < med("password, small file.peak_mib") + 16));
    std::printf("  %-34s %9.3f s (transform and three wiping passes)  stall %.2f ms, worst %.2f ms (%s)\n",
        "password, automatic deletion", med("wiped.seconds"), med("wiped.stall_ms"), worst("wiped.stall_ms"),
        goal(worst("wiped.stall_ms") <= 50));
    const double files = options.files;
    const double cpFiles = files / med("cp -r.seconds");
    const double cpSyncFiles = files / med("cp -r + sync.seconds");
    const double runFiles = files / med("folder.seconds");
    const double flushedFiles = files / med("flushed copy.seconds");
    const double wipedFiles = files / med("folder_wiped.seconds");
    std::printf(
        "  %-34s %9.0f files/s                peak %7.1f MiB\n", "cp -r", cpFiles, med("cp -r.peak_mib"));
    std::printf("  %-34s %9.0f files/s  time %.2f x cp -r  peak %7.1f MiB\n", "cp -r + sync", cpSyncFiles,
        cpFiles / cpSyncFiles, med("cp -r + sync.peak_mib"));
    std::printf("  %-34s %9.0f files/s  time %.1f x cp -r   peak %7.1f MiB\n", "flushed copy", flushedFiles,
        cpFiles / flushedFiles, med("flushed copy.peak_mib"));
    std::printf("  %-34s %9.0f files/s  time %.2f x cp -r + sync (%s), %.2f x cp -r  peak %7.1f MiB  stall "
                "%.2f ms, worst %.2f ms (%s)\n",
        "folder run", runFiles, cpSyncFiles / runFiles, goal(cpSyncFiles / runFiles <= 2), cpFiles / runFiles,
        med("folder.peak_mib"), med("folder.stall_ms"), worst("folder.stall_ms"),
        goal(worst("folder.stall_ms") <= 50));
    std::printf(
        "  %-34s %9.0f files/s  time %.2f x flushed copy, %.1f x cp -r  peak %7.1f MiB  stall %.2f ms, "
        "worst %.2f ms (%s)\n",
        "folder run, automatic deletion", wipedFiles, flushedFiles / wipedFiles, cpFiles / wipedFiles,
        med("folder_wiped.peak_mib"), med("folder_wiped.stall_ms"), worst("folder_wiped.stall_ms"),
        goal(worst("folder_wiped.stall_ms") <= 50));
    std::printf("  (engine time alone: folder run %.3f s, %0.f files/s; with automatic deletion %.3f s)\n",
        med("folder.engine_seconds"), files / med("folder.engine_seconds"),
        med("folder_wiped.engine_seconds"));
    std::printf("%s\n", allMet ? "All goals met." : "Some goals MISSED.");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child-transform") == 0)
        return ChildTransform(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-folder") == 0)
        return ChildFolderRun(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-durable-copy") == 0)
        return ChildDurableCopy(argc, argv);
    try {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        if (error)
            Fail("cannot find this program: " + error.message());
        return Parent(self, Parse(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "engine_bench: %s\n", error.what());
        return 1;
    }
}
