#pragma once

#include "core/common/prompter.h"

#include <QString>

#include <optional>

namespace vantry::core {

// What the file manager dialog hands back: whether it was closed with OK, the
// folder selected in its tree and the text of its name field.
struct FileChoice {
    bool Accepted = false;
    QString Folder;
    QString FileName;
};

// The folder, a separator when it does not end with one, and the name.
QString JoinFolderAndName(const QString& folder, const QString& name);

// How callers turn a choice into a path: nothing for a cancelled choice or an
// empty folder; for an empty name the warning "No file selected." and nothing.
std::optional<QString> ChosenFilePath(const FileChoice& choice, Prompter& prompter);

} // namespace vantry::core
