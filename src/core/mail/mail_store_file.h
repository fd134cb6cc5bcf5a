#pragma once

#include "mail_tables.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace vantry::core {

// A store file that cannot be written, read or understood; the message names it.
class MailStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Store files: a SQLite database holding the one table `table` with the fields
// in `fields` order (SendMessagesFields or ReceiveMessagesFields); texts as UTF-16,
// dates as "yyyy-MM-ddTHH:mm:ss.zzz", the message file as a blob.

// Writes the whole store or leaves the old file as it was. Throws MailStoreError.
void WriteMailStore(const QString& path, const QString& table, const QStringList& fields,
    const std::vector<MailRecord>& rows);

// Reads every record back, texts cut to their widths. Throws MailStoreError for a
// file that is not such a store.
std::vector<MailRecord> ReadMailStore(const QString& path, const QString& table, const QStringList& fields);

} // namespace vantry::core
