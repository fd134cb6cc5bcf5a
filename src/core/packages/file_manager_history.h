#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantry::core {

// The folders visited by hand, in visiting order, with a current position that
// Back and Forward move. Adding a folder appends it and makes it current.
class FolderHistory {
public:
    virtual ~FolderHistory() = default;
    virtual void Clear() = 0;
    virtual void AddFolder(const QString& folder) = 0;
    // Moves one row back or forward, staying on the first or last row at the
    // ends, and gives that row's folder; nothing when the history is empty.
    virtual std::optional<QString> MoveBack() = 0;
    virtual std::optional<QString> MoveForward() = 0;
};

// A folder history kept in a list, for a dialog that has no shared one.
class MemoryFolderHistory final : public FolderHistory {
public:
    void Clear() override;
    void AddFolder(const QString& folder) override;
    std::optional<QString> MoveBack() override;
    std::optional<QString> MoveForward() override;

    const QStringList& Folders() const { return folders_; }

private:
    QStringList folders_;
    qsizetype current_ = -1;
};

} // namespace vantry::core
