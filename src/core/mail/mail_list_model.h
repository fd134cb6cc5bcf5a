#pragma once

#include "mail_tables.h"

#include <QAbstractTableModel>

#include <vector>

namespace vantry::core {

// A read-only grid over a list of messages: "Date and time", "Subject", "Sender",
// "Recipient", "Size". Rows are shown in the sort order the title clicks chose;
// the list itself keeps its own order.
class MailListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit MailListModel(MailMessages& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The list changed: every record shown again in the order in use.
    void Reload();

    // A click on a column title. With the sort key not 0 the column is sorted
    // ascending, letters without case, and the key becomes 0; otherwise
    // descending, and the key becomes 1. So the direction flips per grid, not per
    // column. The first row becomes current.
    void TitleClicked(int column);
    // 1 at every opening of the window: the next click sorts ascending.
    int SortKey = 1;
    // "Sort", the field name + "_DESC", or empty while unsorted.
    const QString& IndexName() const { return indexName_; }

    // Between rows of the grid and records of the list; -1 for none.
    int RecordAt(int row) const;
    int RowOf(int record) const;

    static const QStringList& Titles();

private:
    void Order();

    MailMessages& list_;
    std::vector<int> order_;
    int sortColumn_ = -1;
    bool descending_ = false;
    QString indexName_;
};

// The path a message file is saved under: the folder and the name typed, or
// "Tolvex" when none was; ".tvm" appended unless the name holds it already
// (letters compared with case).
QString MessageFilePath(const QString& folder, const QString& fileName);

} // namespace vantry::core
