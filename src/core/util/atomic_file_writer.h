#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>

namespace vantry::core {

// Writes a file whole or not at all: the bytes go to an unnamed file in the
// target's folder (a hidden temporary file where the file system has no unnamed
// files), and Commit flushes it to disk and gives it the target's name, replacing
// an earlier target in one step; without Commit nothing is left of it and the
// target is untouched. Finished stretches are handed to the disk while writing goes on, so
// a large file never piles up unwritten in memory and the final flush has little
// left to do. Errors throw std::runtime_error naming the target and the reason.
//
// With Durability::Deferred, Commit renames without waiting for the disk: the
// file is whole whenever it can be seen, but a crash may still lose it. Whoever
// asks for that flushes it later (DeferredFlush, FlushFileToDisk) before anything
// relies on it being on disk; many small files then cost one flush instead of one
// each.
class AtomicFileWriter {
public:
    enum class Durability { AtCommit, Deferred };

    explicit AtomicFileWriter(const QString& target, Durability durability = Durability::AtCommit);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(const void* data, std::size_t size);
    void Commit();
    const QString& Target() const { return target_; }

private:
    [[noreturn]] void Fail(const QString& reason);
    void HandOver();
    bool SyncRange(std::uint64_t offset, std::uint64_t length, unsigned int flags);

    QString target_;
    QByteArray tempPath_;
    int fd_ = -1;
    Durability durability_;
    std::uint64_t written_ = 0;
    std::uint64_t handedOver_ = 0; // writing to disk has been started up to here
    std::uint64_t settled_ = 0; // on disk up to here
    bool handOver_ = true; // false where the file system cannot be asked to
};

// Flushes one file and the folder that names it to disk. Throws
// std::runtime_error naming the file and the reason.
void FlushFileToDisk(const QString& path);

// A file or folder that could not be flushed, and why.
struct FlushFailure {
    QString path;
    QString reason;
};

// Files written with Durability::Deferred, flushed together: one flush of each file
// system they are on, which also puts their names in place. Writing back can fail
// long before the flush; such failures are seen from the moment Watch was called
// for the file system (or the flush opened it) on, whoever else flushes meanwhile.
// Not thread-safe: one thread at a time.
class DeferredFlush {
public:
    DeferredFlush() = default;
    ~DeferredFlush();
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;

    // Starts looking for failures of the file system that holds folder.
    void Watch(const QString& folder);
    void Add(const QString& file) { files_.append(file); }
    bool IsEmpty() const { return files_.isEmpty(); }
    const QStringList& Files() const { return files_; }

    // Flushes every file added and forgets them. Where a file system reports a
    // failure its files are flushed one by one to name the ones that failed; the
    // file system's folder stands for a failure no single file owns.
    QList<FlushFailure> Flush();

private:
    // Opens a folder of a file system to flush it; -1 when it cannot be opened.
    int Watcher(const QString& folder, std::uint64_t& device);

    QStringList files_;
    std::map<std::uint64_t, int> watchers_; // device -> folder descriptor
    std::map<std::uint64_t, QString> watchedFolders_;
};

} // namespace vantry::core
