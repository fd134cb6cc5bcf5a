#pragma once

#include "core/packages/file_manager_choice.h"

#include <QString>

#include <functional>

namespace vantry::core {

// Where the archive of a file manager choice goes. The caller warns "No file
// selected." for NoName and does nothing for Cancelled.
struct ArchiveChoice {
    enum class Outcome { Cancelled, NoName, Path };
    Outcome Result = Outcome::Cancelled;
    QString Path; // set for Outcome::Path only
};

// Cancelled for a cancelled choice or an empty folder, NoName for an empty name;
// otherwise the folder joined with the name, ".zip" appended unless the path
// holds it already (case matters: "a.ZIP" becomes "a.ZIP.zip").
ArchiveChoice ArchivePath(const FileChoice& choice);

// Packs every regular file below folder into a Deflate ZIP archive at
// archivePath, named relative to folder with "/" separators. Symbolic links are
// skipped, so nothing outside the folder gets in; an archive lying below the
// folder leaves itself and its temporary files out. Entries are sorted by the
// bytes of their names and carry the files' modification times, so the same
// files give the same archive, byte for byte. The archive is written whole or
// not at all: an earlier file at archivePath stays as it was on failure. Throws
// std::runtime_error naming the file and the reason. progress, when given, is told
// how far the packing is, in percent, on the calling thread.
using ArchiveProgress = std::function<void(int percent)>;
void CreateArchive(const QString& folder, const QString& archivePath, const ArchiveProgress& progress = {});

} // namespace vantry::core
