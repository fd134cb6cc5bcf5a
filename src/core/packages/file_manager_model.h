#pragma once

#include "core/common/prompter.h"
#include "core/engine/process_state.h"
#include "file_manager_choice.h"
#include "file_manager_history.h"
#include "file_manager_purposes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vantry::core {

// The file manager dialog without its widgets. It lives for the whole run; each
// use sets a purpose, which decides what the dialog shows, and whatever a purpose
// does not set stays as the previous use left it.
class FileManagerModel {
public:
    FileManagerModel(ProcessState& state, Prompter& prompter, FolderHistory& history);

    // Set by the caller before the dialog runs.
    std::uint16_t FunctionIndex = 0;
    // The list filter of purposes 20 and 21, for example "*.htm;*.html".
    QString SelectedFilter;
    // True while Back or Forward moves the tree, so the move is not recorded.
    bool HistoryProcess = false;

    // Each run: the history emptied and the purpose's elements set.
    void Setup();

    const QString& Caption() const { return caption_; }
    const QString& Filter() const { return filter_; }
    // The filter as name patterns of the list; "*.*" means every file.
    QStringList NameFilters() const;
    const QString& ProcessLabel() const { return processLabel_; }
    const QString& FileTypeLabel() const { return fileTypeLabel_; }
    bool NameReadOnly() const { return nameReadOnly_; }
    const QString& FileNameEdit() const { return fileNameEdit_; }
    const QString& DirectoryLabel() const { return directoryLabel_; }

    // Text typed into the name field.
    void SetFileNameEdit(const QString& text) { fileNameEdit_ = text; }
    // The name field got the focus: it is emptied, a default name included.
    void NameFieldFocused() { fileNameEdit_.clear(); }

    // OK pressed: true when the dialog closes with OK. An empty name asks first;
    // No keeps the dialog open.
    bool Ok();

    // A list item was selected: its type name goes to the process state and its
    // name to the name field, or nothing for a folder.
    void ListItemSelected(const QString& fileName, const QString& typeName, bool isFolder);
    // The tree's selected folder changed; folders chosen by hand enter the history.
    void TreeChanged(const QString& folder);
    // A mouse press on the tree ends a history walk.
    void TreePressed() { HistoryProcess = false; }
    // The folder to show after Back or Forward; nothing when the history is empty.
    std::optional<QString> Back();
    std::optional<QString> Forward();
    // Refresh button: the history emptied; gives the root folder to show.
    QString Refresh();
    // Drives and system folders are not renamed.
    bool RenameAllowed() const;

    // What the caller reads after the run.
    FileChoice Choice(bool accepted) const { return { accepted, directoryLabel_, fileNameEdit_ }; }

private:
    ProcessState& state_;
    Prompter& prompter_;
    FolderHistory& history_;
    QString caption_ = QStringLiteral("File Manager");
    QString filter_ = QStringLiteral("*.txt");
    QString processLabel_ = QStringLiteral("Save file");
    QString fileTypeLabel_ = QStringLiteral("Select file");
    bool nameReadOnly_ = false;
    QString fileNameEdit_;
    QString directoryLabel_;
};

} // namespace vantry::core
