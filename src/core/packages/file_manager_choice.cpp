/*
 * Turns the file manager's result into a full path, and warns through the prompter when OK was
 * pressed with no file name.
 */
#include "file_manager_choice.h"

namespace vantry::core {

QString JoinFolderAndName(const QString& folder, const QString& name)
{
    // This keeps a single separator, so "/home/" and "/home" joined with "a.txt" both give
    // "/home/a.txt".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

std::optional<QString> ChosenFilePath(const FileChoice& choice, Prompter& prompter)
{
    if (!choice.Accepted || choice.Folder.isEmpty())
        return std::nullopt;
    if (choice.FileName.isEmpty()) {
        prompter.Ask(PromptKind::Warning, QStringLiteral("No file selected."), Ok);
        return std::nullopt;
    }
    return JoinFolderAndName(choice.Folder, choice.FileName);
}

} // namespace vantry::core
