#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vantry::core {

// Facts about files and folders that every part of the system asks for.

// Fingerprint of the middle of a file: the sum of at most 500 little-endian 32-bit
// words starting at the middle word; 0 for files shorter than 12 bytes. Throws
// std::runtime_error naming the path when the file cannot be opened or read.
std::uint32_t FileCheckSum(const QString& path);

// A short size text: "819 Byte", "0.8 KByte", "1 MByte" ... with the user's decimal
// separator.
QString SizeToText(std::int64_t size);

// SizeToText of FileSize64.
QString FileSizeText(const QString& path);

// Size in bytes; 0 for a folder, -1 when nothing exists at the path.
std::int64_t FileSize64(const QString& path);

// What a process record reads from a file, from one opening of it where it can.
struct FileFacts {
    std::int64_t size = -1; // as FileSize64
    std::optional<std::int64_t> modifiedMs; // last modified, ms since 1970-01-01 UTC
    // FileCheckSum; empty unless the path names a regular file that could be read.
    std::optional<std::uint32_t> checkSum;
};
// Never waits for a pipe's writer.
FileFacts ReadFileFacts(const QString& path);

// The shared MIME database's description of the path's extension, empty when the
// extension is unknown or missing.
QString FileTypeName(const QString& path);

// Creates every missing folder of the chain; true when the whole chain exists.
bool ForceFolders(const QString& folder);

// Overwrites the file three times with random bytes, flushing after each pass, and
// deletes it. Throws std::runtime_error naming the path when it cannot be opened;
// a failed delete leaves the overwritten file in place.
void WipeFile(const QString& path);

} // namespace vantry::core
