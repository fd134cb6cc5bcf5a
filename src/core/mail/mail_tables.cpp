/*
 * Keeps a message list's rows and its current index consistent. Each call here that empties the
 * list sets the current index to -1, and each call that adds or replaces records runs CutToWidths
 * on them first.
 */
#include "mail_tables.h"

#include <algorithm>

namespace vantry::core {

void MailMessages::Open()
{
    rows_.clear();
    current_ = -1;
    open_ = true;
}

void MailMessages::Close()
{
    rows_.clear();
    current_ = -1;
    open_ = false;
}

void MailMessages::Append(MailRecord record)
{
    CutToWidths(record);
    rows_.push_back(std::move(record));
    current_ = Count() - 1;
}

void MailMessages::Post(MailRecord record)
{
    // With no current record the post is dropped rather than appended.
    if (current_ < 0)
        return;
    CutToWidths(record);
    rows_[static_cast<std::size_t>(current_)] = std::move(record);
}

void MailMessages::Clear()
{
    rows_.clear();
    current_ = -1;
}

void MailMessages::SetCurrentIndex(int index)
{
    // Example: with 3 rows, 10 becomes 2 and -5 becomes 0; an empty list gives -1 whatever the
    // index.
    current_ = rows_.empty() ? -1 : std::clamp(index, 0, Count() - 1);
}

const MailRecord* MailMessages::Current() const
{
    return current_ < 0 ? nullptr : &rows_[static_cast<std::size_t>(current_)];
}

void MailMessages::Replace(std::vector<MailRecord> rows)
{
    for (MailRecord& row : rows)
        CutToWidths(row);
    rows_ = std::move(rows);
    current_ = rows_.empty() ? -1 : 0;
}

std::optional<int> MailMessages::FindIdPrefix(const QString& id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (int i = 0; i < Count(); ++i) {
        // Scans from the start, so the earliest matching record wins when several share the
        // prefix.
        if (rows_[static_cast<std::size_t>(i)].MessageID.startsWith(id, Qt::CaseInsensitive))
            return i;
    }
    return std::nullopt;
}

// QString::truncate leaves shorter texts alone. Body and the Message bytes have no width and are
// kept whole.
void MailMessages::CutToWidths(MailRecord& record)
{
    using W = MailFieldWidths;
    record.MessageID.truncate(W::MessageID);
    record.SenderID.truncate(W::SenderID);
    record.Path.truncate(W::Path);
    record.Sender.truncate(W::Sender);
    record.Recipient.truncate(W::Recipient);
    record.Subject.truncate(W::Subject);
    record.Size.truncate(W::Size);
    record.Note.truncate(W::Note);
}

const QStringList& SendMessagesFields()
{
    static const QStringList fields { "MessageID", "SenderID", "Path", "Sender", "Recipient", "Subject",
        "Body", "MessageDate", "Length", "Size", "Message", "Note" };
    return fields;
}

const QStringList& ReceiveMessagesFields()
{
    // The same names as the send list, with Note and Message swapped at the end.
    static const QStringList fields { "MessageID", "SenderID", "Path", "Sender", "Recipient", "Subject",
        "Body", "MessageDate", "Length", "Size", "Note", "Message" };
    return fields;
}

} // namespace vantry::core
