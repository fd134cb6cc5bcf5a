#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantry::core {

// One stored message, of the sent or the received list.
struct MailRecord {
    QString MessageID;
    QString SenderID;
    QString Path;
    QString Sender;
    QString Recipient;
    QString Subject;
    QString Body; // lines separated by "\n"
    QDateTime MessageDate;
    std::int64_t Length = 0;
    QString Size;
    QByteArray Message; // the whole message file
    QString Note;
};

// Widths of the text fields, in UTF-16 code units; a longer value is stored cut.
struct MailFieldWidths {
    static constexpr int MessageID = 100;
    static constexpr int SenderID = 20;
    static constexpr int Path = 256;
    static constexpr int Sender = 256;
    static constexpr int Recipient = 256;
    static constexpr int Subject = 256;
    static constexpr int Size = 50;
    static constexpr int Note = 100;
};

// The transform marks of a stored body.
inline const QString kMarkNone = QStringLiteral("N/A");
inline const QString kMarkEncoding = QStringLiteral("Encoding");
inline const QString kMarkDecoding = QStringLiteral("Decoding");

// A list of messages with a current record. Rows keep the order they were added.
class MailMessages {
public:
    explicit MailMessages(QString name)
        : name_(std::move(name))
    {
    }

    const QString& Name() const { return name_; }
    bool IsOpen() const { return open_; }
    void Open();
    void Close();

    int Count() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    // Appends the record with its texts cut to their widths; it becomes current.
    void Append(MailRecord record);
    // Replaces the current record, texts cut to their widths.
    void Post(MailRecord record);
    void Clear();

    // -1 when the list is empty.
    int CurrentIndex() const { return current_; }
    void SetCurrentIndex(int index);
    const MailRecord* Current() const;
    const MailRecord& At(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const std::vector<MailRecord>& Rows() const { return rows_; }
    void Replace(std::vector<MailRecord> rows);

    // The first record whose MessageID begins with `id`, letters compared without
    // case; an empty `id` matches nothing.
    std::optional<int> FindIdPrefix(const QString& id) const;

    static void CutToWidths(MailRecord& record);

private:
    QString name_;
    bool open_ = false;
    std::vector<MailRecord> rows_;
    int current_ = -1;
};

// One file to attach to the message being written.
struct AttachmentRecord {
    int No = 0;
    QString FileName; // full path
    QString Path; // its folder, with a trailing "/"
    QString FileType;
    QString FileSize;
    QString FileDate;
    QString FileTime;
    QString Note;
};

// The field names of the two stores, in the order they are kept.
const QStringList& SendMessagesFields();
const QStringList& ReceiveMessagesFields();

} // namespace vantry::core
