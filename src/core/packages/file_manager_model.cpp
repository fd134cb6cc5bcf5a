/*
 * Keeps the dialog's state between the widgets and the caller. Setup applies a purpose, widget
 * events update the name field, the directory label and the history, and Choice hands over the
 * result. HistoryProcess couples Back and Forward to TreeChanged, so that the tree moves they
 * cause are not recorded.
 */
#include "file_manager_model.h"

namespace vantry::core {

FileManagerModel::FileManagerModel(ProcessState& state, Prompter& prompter, FolderHistory& history)
    : state_(state)
    , prompter_(prompter)
    , history_(history)
{
}

void FileManagerModel::Setup()
{
    // The history is cleared before the lookup, so an unknown FunctionIndex still starts with an
    // empty history while keeping every label from before.
    history_.Clear();
    const FileManagerPurpose* purpose = FindFileManagerPurpose(FunctionIndex);
    if (purpose == nullptr)
        return;
    if (purpose->Caption)
        caption_ = *purpose->Caption;
    if (purpose->Filter)
        filter_ = *purpose->Filter == QStringView(kCallersFilter) ? SelectedFilter : *purpose->Filter;
    if (purpose->ProcessLabel)
        processLabel_ = *purpose->ProcessLabel;
    if (purpose->FileTypeLabel)
        fileTypeLabel_ = *purpose->FileTypeLabel;
    switch (purpose->NameField) {
    case NameFieldRule::ReadOnly:
        nameReadOnly_ = true;
        break;
    case NameFieldRule::Editable:
        nameReadOnly_ = false;
        break;
    case NameFieldRule::EditableEmptied:
        nameReadOnly_ = false;
        fileNameEdit_.clear();
        break;
    case NameFieldRule::ReadOnlyEmptied:
        nameReadOnly_ = true;
        fileNameEdit_.clear();
        break;
    }
    // A default name makes the field editable, whatever the rule set.
    if (purpose->DefaultName) {
        nameReadOnly_ = false;
        fileNameEdit_ = *purpose->DefaultName;
    }
}

QStringList FileManagerModel::NameFilters() const
{
    QStringList patterns;
    // "*.htm; *.html" gives "*.htm" and "*.html". Any "*.*" part gives only "*", and a filter with
    // no patterns gives "*" as well.
    for (const QString& part : filter_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern == QLatin1String("*.*"))
            return { QStringLiteral("*") };
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

bool FileManagerModel::Ok()
{
    if (!fileNameEdit_.isEmpty())
        return true;
    return prompter_.Ask(
               PromptKind::Warning, QStringLiteral("No file selected.\n\rDo you want to continue?"), Yes | No)
        == Yes;
}

void FileManagerModel::ListItemSelected(const QString& fileName, const QString& typeName, bool isFolder)
{
    state_.SelectedType = typeName;
    fileNameEdit_ = isFolder ? QString() : fileName;
}

void FileManagerModel::TreeChanged(const QString& folder)
{
    directoryLabel_ = folder;
    // HistoryProcess stays true from Back or Forward until TreePressed, so every tree change in
    // between is left out of the history.
    if (!HistoryProcess && !folder.isEmpty())
        history_.AddFolder(folder);
}

std::optional<QString> FileManagerModel::Back()
{
    // The flag is set before moving, so the tree change the caller then makes is not appended,
    // which would push the position to the end.
    HistoryProcess = true;
    return history_.MoveBack();
}

std::optional<QString> FileManagerModel::Forward()
{
    HistoryProcess = true;
    return history_.MoveForward();
}

QString FileManagerModel::Refresh()
{
    history_.Clear();
    return QStringLiteral("/");
}

bool FileManagerModel::RenameAllowed() const
{
    return state_.SelectedType != QLatin1String("Local Disk")
        && state_.SelectedType != QLatin1String("System Folder");
}

} // namespace vantry::core
