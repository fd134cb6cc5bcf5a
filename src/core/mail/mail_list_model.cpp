/*
 * Shows a MailMessages list as a five-column table model without changing the list's order: order_
 * maps each displayed row to a record index. Order rebuilds that map from the list's count and the
 * chosen sort column and direction, and every read (rowCount, data, RecordAt, RowOf) goes through
 * the map. TitleClicked picks the column and direction, rebuilds the map inside a model reset,
 * then makes the first displayed record current in the list. Reload must be called after the list
 * changes, because order_ keeps the old count until then.
 */
#include "mail_list_model.h"

#include <QDir>

#include <algorithm>

namespace vantry::core {

namespace {

enum Column { DateColumn, SubjectColumn, SenderColumn, RecipientColumn, SizeColumn };

// Indexed by Column value, so only 0 to 4 are valid; TitleClicked checks the range before it calls
// this.
const QString& FieldName(int column)
{
    static const QString names[] = { QStringLiteral("MessageDate"), QStringLiteral("Subject"),
        QStringLiteral("Sender"), QStringLiteral("Recipient"), QStringLiteral("Size") };
    return names[column];
}

QString DateText(const QDateTime& date)
{
    // An invalid date shows as an empty cell rather than as a formatted null date.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

// Returns a reference into the record. Any column not listed, the date among them, falls to Size,
// so callers deal with DateColumn first.
const QString& TextOf(const MailRecord& record, int column)
{
    switch (column) {
    case SubjectColumn:
        return record.Subject;
    case SenderColumn:
        return record.Sender;
    case RecipientColumn:
        return record.Recipient;
    default:
        return record.Size;
    }
}

// Negative, 0 or positive as `a` sorts before, with or after `b` ascending.
int Compare(const MailRecord& a, const MailRecord& b, int column, Qt::CaseSensitivity letters)
{
    if (column == DateColumn)
        return a.MessageDate < b.MessageDate ? -1 : (b.MessageDate < a.MessageDate ? 1 : 0);
    // The size text is made from the length: sizes sort by what they measure.
    if (column == SizeColumn)
        return a.Length < b.Length ? -1 : (b.Length < a.Length ? 1 : 0);
    return QString::compare(TextOf(a, column), TextOf(b, column), letters);
}

} // namespace

MailListModel::MailListModel(MailMessages& list, QObject* parent)
    : QAbstractTableModel(parent)
    , list_(list)
{
    Order();
}

const QStringList& MailListModel::Titles()
{
    static const QStringList titles { QStringLiteral("Date and time"), QStringLiteral("Subject"),
        QStringLiteral("Sender"), QStringLiteral("Recipient"), QStringLiteral("Size") };
    return titles;
}

int MailListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int MailListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Titles().size());
}

QVariant MailListModel::data(const QModelIndex& index, int role) const
{
    // Checking the row against rowCount keeps a stale index from reaching RecordAt, where it would
    // become -1 and be rejected by At.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    const MailRecord& record = list_.At(RecordAt(index.row()));
    if (index.column() == DateColumn)
        return DateText(record.MessageDate);
    return TextOf(record, index.column());
}

QVariant MailListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Titles().size())
        return Titles().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void MailListModel::Reload()
{
    beginResetModel();
    Order();
    endResetModel();
}

void MailListModel::TitleClicked(int column)
{
    if (column < 0 || column >= Titles().size())
        return;
    sortColumn_ = column;
    // Example: SortKey starts at 1, so a first click on Subject sorts ascending, names the index
    // "Sort" and sets the key to 0; a click on Sender then sorts descending as "Sender_DESC" and
    // sets the key back to 1.
    if (SortKey != 0) {
        descending_ = false;
        indexName_ = QStringLiteral("Sort");
        SortKey = 0;
    } else {
        descending_ = true;
        indexName_ = FieldName(column) + QStringLiteral("_DESC");
        SortKey = 1;
    }
    Reload();
    // Makes the record in the first displayed row current; on an empty list the current index is
    // left alone.
    if (!order_.empty())
        list_.SetCurrentIndex(order_.front());
}

int MailListModel::RecordAt(int row) const
{
    return row >= 0 && row < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(row)] : -1;
}

int MailListModel::RowOf(int record) const
{
    // Linear search over order_, so the cost grows with the list.
    const auto found = std::find(order_.begin(), order_.end(), record);
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

void MailListModel::Order()
{
    // Rebuilt from scratch each time as the identity order 0..Count-1, which is the list's own
    // order and stays shown while no column has been chosen.
    order_.resize(static_cast<std::size_t>(list_.Count()));
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<int>(i);
    if (sortColumn_ < 0)
        return;
    const int column = sortColumn_;
    const std::vector<MailRecord>& rows = list_.Rows();
    // The ascending index ignores case; the descending one compares as stored.
    if (descending_)
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            // Swapping a and b gives the descending order; stable_sort leaves equal records in the
            // list's order in both directions.
            return Compare(rows[static_cast<std::size_t>(b)], rows[static_cast<std::size_t>(a)], column,
                       Qt::CaseSensitive)
                < 0;
        });
    else
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return Compare(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)], column,
                       Qt::CaseInsensitive)
                < 0;
        });
}

QString MessageFilePath(const QString& folder, const QString& fileName)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Example: folder "/data" and an empty name give "/data/Tolvex.tvm"; "notes.tvm.old" is kept
    // as typed because it already holds ".tvm".
    QString name = fileName.isEmpty() ? QStringLiteral("Tolvex") : fileName;
    // Only the name is looked at: a folder named "x.tvm" must not leave the file
    // without its extension.
    if (!name.contains(QStringLiteral(".tvm")))
        name += QStringLiteral(".tvm");
    return path + name;
}

} // namespace vantry::core
