/*
 * Keeps the folder history in a list in memory. current_ is -1 exactly while the list is empty,
 * because Clear and AddFolder always set both together.
 */
#include "file_manager_history.h"

namespace vantry::core {

void MemoryFolderHistory::Clear()
{
    folders_.clear();
    current_ = -1;
}

void MemoryFolderHistory::AddFolder(const QString& folder)
{
    folders_ << folder;
    current_ = folders_.size() - 1;
}

std::optional<QString> MemoryFolderHistory::MoveBack()
{
    if (folders_.isEmpty())
        return std::nullopt;
    // At the first row, Back stays there and gives that row again.
    if (current_ > 0)
        --current_;
    return folders_[current_];
}

std::optional<QString> MemoryFolderHistory::MoveForward()
{
    if (folders_.isEmpty())
        return std::nullopt;
    if (current_ < folders_.size() - 1)
        ++current_;
    return folders_[current_];
}

} // namespace vantry::core
