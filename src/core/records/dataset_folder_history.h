#pragma once

#include "core/packages/file_manager_history.h"
#include "vantry_data.h"

namespace vantry::core {

// The visited folders kept in HistoryDataSet, with a cursor for Back and Forward:
// appending a visit puts the cursor on it, as appending to a table does.
class DataSetFolderHistory final : public FolderHistory {
public:
    explicit DataSetFolderHistory(TVantryData& data)
        : data_(data)
    {
    }

    void Clear() override;
    void AddFolder(const QString& folder) override;
    std::optional<QString> MoveBack() override;
    std::optional<QString> MoveForward() override;

private:
    std::optional<QString> FolderAt(int row) const;

    TVantryData& data_;
    int cursor_ = -1;
};

} // namespace vantry::core
