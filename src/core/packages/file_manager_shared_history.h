#pragma once

#include "file_manager_history.h"

namespace vantry::core {

class TVantryData;

// The folder history kept in the records module's HistoryDataSet, the list the
// package window walks too. The current position is this object's own: every
// user empties the list when it opens.
class SharedFolderHistory final : public FolderHistory {
public:
    explicit SharedFolderHistory(TVantryData& data)
        : data_(data)
    {
    }

    void Clear() override;
    void AddFolder(const QString& folder) override;
    std::optional<QString> MoveBack() override;
    std::optional<QString> MoveForward() override;

private:
    std::optional<QString> FolderAt(int step);

    TVantryData& data_;
    int current_ = -1;
};

} // namespace vantry::core
