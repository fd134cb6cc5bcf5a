#pragma once

#include "core/engine/process_engine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vantry::cli {

// A folder run laid out as the window lays out the run of a folder selected in
// its file list: the rows its walk collects, and the result of each row below the
// result folder, found by the core's own rule.
struct FolderPlan {
    QString shownFolder; // the folder holding the source folder, as the window shows it
    QString resultFolder; // ends with "/", as the window's folder texts do
    QList<core::FileRow> rows;
    QStringList targets; // one per row
};

// Walks the folder with the window's walk: every non-empty file below it, depth
// first in name order, hidden ones too, linked folders not entered. Each result
// goes to resultFolder + the folder's own name + the folders below it.
FolderPlan PlanFolderRun(const QString& sourceFolder, const QString& resultFolder);

} // namespace vantry::cli
