/*
 * Keeps the sent and received mail records in two lists. Each list is saved as a store file in its
 * own folder, next to one folder per message, named by its identifier, that holds the attachments.
 * Loading a message file parses it, fixes MessageID and MessagePath, saves the attachments there,
 * puts the text in SMTPEdit or POPEdit and appends a record. That record keeps the raw bytes,
 * which SMTPMessage or POPMessage must already hold. Bodies can be shifted with a sender
 * identifier as key, and a record's Note shows which shift was last applied.
 */
#include "public_mail.h"

#include "core/util/atomic_file.h"
#include "core/util/atomic_file_writer.h"
#include "core/util/file_utils.h"
#include "core/util/six_bit_codec.h"
#include "core/util/text_shift.h"
#include "mail_store_file.h"
#include "mime_message.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace vantry::core {

namespace {

const QString SendStoreName = QStringLiteral("Send.tvd");
const QString ReceiveStoreName = QStringLiteral("Receive.tvd");

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Message texts keep "\n" between lines, whatever the message used.
QString PlainLines(const std::string& text)
{
    QString lines = FromUtf8(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

QDateTime DateOf(std::int64_t seconds)
{
    return seconds == 0 ? QDateTime() : QDateTime::fromSecsSinceEpoch(seconds);
}

bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Writes bytes as a file in the folder, creating the folder when missing.
void SaveInFolder(const QString& folder, const QString& name, const std::string& bytes)
{
    if (!ForceFolders(folder))
        throw std::runtime_error(
            QStringLiteral("The folder \"%1\" cannot be created.").arg(folder).toStdString());
    AtomicFileWriter writer(folder + QLatin1Char('/') + name);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
}

} // namespace

TPublicMail::TPublicMail(QString baseFolder, QString currentUserId, MailAccountSource account)
    : baseFolder_(std::move(baseFolder))
    , currentUserId_(std::move(currentUserId))
    , accountSource_(std::move(account))
{
    // Trailing slashes are cut so paths join with a single '/', but a lone "/" is kept: "/data//"
    // becomes "/data".
    while (baseFolder_.endsWith(QLatin1Char('/')) && baseFolder_.size() > 1)
        baseFolder_.chop(1);
}

QString TPublicMail::SentFolder() const
{
    return baseFolder_ + QStringLiteral("/Tolvex/Send");
}

QString TPublicMail::ReceivedFolder() const
{
    return baseFolder_ + QStringLiteral("/Tolvex/Receive");
}

QString TPublicMail::SentStorePath() const
{
    return SentFolder() + QLatin1Char('/') + SendStoreName;
}

QString TPublicMail::ReceivedStorePath() const
{
    return ReceivedFolder() + QLatin1Char('/') + ReceiveStoreName;
}

void TPublicMail::InitMailDatabase()
{
    SendMessages.Open();
    ReceiveMessages.Open();
    PrintMessage.Open();
    Attachments.clear();
    ForceFolders(SentFolder());
    ForceFolders(ReceivedFolder());
    const struct {
        MailMessages& list;
        QString path;
        const QStringList& fields;
    } stores[] = { { SendMessages, SentStorePath(), SendMessagesFields() },
        { ReceiveMessages, ReceivedStorePath(), ReceiveMessagesFields() } };
    // An existing store file is read into its list. A missing one is written out empty.
    for (const auto& store : stores) {
        if (QFileInfo::exists(store.path))
            store.list.Replace(ReadMailStore(store.path, store.list.Name(), store.fields));
        else
            WriteMailStore(store.path, store.list.Name(), store.fields, {});
    }
}

// Errors from folder creation are swallowed so that closing always goes on. A failed store write
// only makes the result false, and every list is closed regardless.
bool TPublicMail::CloseMailDatabase() noexcept
{
    bool written = true;
    try {
        ForceFolders(SentFolder());
        ForceFolders(ReceivedFolder());
    } catch (...) {
    }
    const struct {
        MailMessages& list;
        QString path;
        const QStringList& fields;
    } stores[] = { { SendMessages, SentStorePath(), SendMessagesFields() },
        { ReceiveMessages, ReceivedStorePath(), ReceiveMessagesFields() } };
    for (const auto& store : stores) {
        try {
            if (store.list.IsOpen())
                WriteMailStore(store.path, store.list.Name(), store.fields, store.list.Rows());
        } catch (...) {
            written = false;
        }
    }
    SendMessages.Close();
    ReceiveMessages.Close();
    PrintMessage.Close();
    Attachments.clear();
    return written;
}

QString TPublicMail::NewMessageID()
{
    // Two identifiers made in one millisecond would share a message folder.
    const qint64 now = std::max(QDateTime::currentMSecsSinceEpoch(), lastIdMs_ + 1);
    // The last stamp is remembered, so IDs strictly increase: two calls in millisecond 1000 get
    // 1000 and 1001.
    lastIdMs_ = now;
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(now);
    // Local date and time to the millisecond follow "TVM", and the whole is encoded. The result
    // also stays in MessageID.
    MessageID = EncodeSixBit(QStringLiteral("TVM") + stamp.toString(QStringLiteral("ddMMyyyy"))
        + stamp.toString(QStringLiteral("hhmmsszzz")));
    return MessageID;
}

void TPublicMail::MakeSenderID()
{
    // The text is cut before the replacement, so a " - " inside the first 12 characters makes the
    // result longer than 12.
    QString user = currentUserId_.left(12);
    user.replace(QStringLiteral(" - "), QStringLiteral("Tolvex"));
    SenderID = EncodeSixBit(user);
}

QString TPublicMail::ShiftLines(const QString& text, const QString& key, bool decode)
{
    const ShiftDirection direction = decode ? ShiftDirection::Backward : ShiftDirection::Forward;
    // Each line is shifted on its own with the same key, so the "\n" separators stay in place and
    // the line count never changes.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = ShiftText(line, key, direction);
    return lines.join(QLatin1Char('\n'));
}

void TPublicMail::EncodingSentMessage()
{
    // The key is SenderID cut to its field width, the same cut DecodingSentMessage uses, so the
    // two calls undo each other.
    SMTPEdit = ShiftLines(SMTPEdit, SenderID.left(MailFieldWidths::SenderID), false);
}

void TPublicMail::DecodingSentMessage()
{
    SMTPEdit = ShiftLines(SMTPEdit, SenderID.left(MailFieldWidths::SenderID), true);
}

bool TPublicMail::ShiftRecord(MailMessages& list, const QString& mark, bool decode)
{
    const MailRecord* current = list.Current();
    // Nothing happens without a current record, or when it already carries this mark; this keeps a
    // body from being shifted twice the same way.
    if (current == nullptr || current->Note == mark)
        return false;
    MailRecord record = *current;
    record.Body = ShiftLines(record.Body, record.SenderID, decode);
    // A record without a MessageID is shifted but not marked, so a later call shifts it again.
    if (!record.MessageID.isEmpty())
        record.Note = mark;
    list.Post(std::move(record));
    return true;
}

bool TPublicMail::EncodingReceiveMessage()
{
    return ShiftRecord(ReceiveMessages, kMarkEncoding, false);
}

bool TPublicMail::DecodingReceiveMessage()
{
    return ShiftRecord(ReceiveMessages, kMarkDecoding, true);
}

bool TPublicMail::DecodingSentRecord()
{
    return ShiftRecord(SendMessages, kMarkDecoding, true);
}

QString TPublicMail::IdentifierOfMessageId(const QString& messageId)
{
    const qsizetype at = messageId.indexOf(QLatin1Char('@'));
    // The part before the first '@' becomes a folder name under the received folder. Anything that
    // could leave the folder, clash with a store file or pass 255 bytes is refused: "abc@host"
    // gives "abc", while "a/b@host" or a value without '@' gives an empty string.
    const QString id = at < 0 ? QString() : messageId.left(at).left(MailFieldWidths::MessageID);
    const bool plain = !id.isEmpty() && id != u"." && id != u".." && !id.contains(QLatin1Char('/'))
        && !id.contains(QLatin1Char('\\')) && !HasControlCharacter(id)
        && id.compare(SendStoreName, Qt::CaseInsensitive) != 0
        && id.compare(ReceiveStoreName, Qt::CaseInsensitive) != 0 && id.toUtf8().size() <= 255;
    return plain ? id : QString();
}

QString TPublicMail::SenderIdOfReferences(const QString& references)
{
    const qsizetype end = references.indexOf(QStringLiteral(" >> "));
    // "K7 >> rest" gives "K7". Without the marker the result is empty.
    return end < 0 ? QString() : references.left(end).left(MailFieldWidths::SenderID);
}

QString TPublicMail::PlainFileName(const QString& name)
{
    // With no separator, lastIndexOf gives -1 and mid(0) keeps the whole name; "C:\docs\a.txt"
    // gives "a.txt".
    QString plain = name.mid(name.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
    QString kept;
    for (const QChar c : plain) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            kept += c;
    }
    kept = kept.trimmed();
    // File names are limited to 255 bytes.
    while (kept.toUtf8().size() > 255)
        kept.chop(1);
    // A name of only dots would point at the folder or its parent. It is emptied, and
    // SaveAttachments then gives it a generated name.
    if (kept == u"." || kept == u"..")
        kept.clear();
    return kept;
}

QString TPublicMail::IncomingIdentifier(const mime::ParsedMessage& message)
{
    const QString id = IdentifierOfMessageId(FromUtf8(message.messageId));
    return id.isEmpty() ? NewMessageID() : id;
}

void TPublicMail::SaveAttachments(const mime::ParsedMessage& message, QString& text)
{
    // The text is cleared first, so it stays empty when the message has no text, or when saving an
    // attachment throws.
    text.clear();
    QStringList used;
    int unnamed = 0;
    for (const mime::Attachment& attachment : message.attachments) {
        QString name = PlainFileName(FromUtf8(attachment.fileName));
        if (name.isEmpty()) {
            // Unnamed attachments get attachment-1, attachment-2 and so on, skipping names used in
            // this message or already in the folder.
            do
                name = QStringLiteral("attachment-%1").arg(++unnamed);
            while (used.contains(name) || QFileInfo::exists(MessagePath + QLatin1Char('/') + name));
        }
        used << name;
        // MessagePath must already be set. SaveInFolder creates the folder for the first
        // attachment, so a message without attachments gets no folder here.
        SaveInFolder(MessagePath, name, attachment.data);
    }
    if (message.hasTextPart || message.textPlain)
        text = PlainLines(message.text);
}

void TPublicMail::ReadSentMessage()
{
    // A loaded sent message always gets a fresh identifier, whatever its Message-ID says.
    NewMessageID();
    MessagePath = SentFolder() + QLatin1Char('/') + MessageID;
    const mime::ParsedMessage message = mime::Parse(
        std::string_view(SMTPMessage.constData(), static_cast<std::size_t>(SMTPMessage.size())));
    SaveAttachments(message, SMTPEdit);
    // AddSentRecord parses SMTPMessage again and takes the body from SMTPEdit, which
    // SaveAttachments has just filled.
    AddSentRecord();
}

void TPublicMail::StoreReceived(const mime::ParsedMessage& message)
{
    // MessagePath depends on MessageID, SaveAttachments writes into MessagePath, and
    // AppendReceived reads both and POPEdit, so this order is required.
    MessageID = IncomingIdentifier(message);
    MessagePath = ReceivedFolder() + QLatin1Char('/') + MessageID;
    SaveAttachments(message, POPEdit);
    AppendReceived(message);
}

void TPublicMail::AppendReceived(const mime::ParsedMessage& message)
{
    MailRecord record;
    record.MessageID = MessageID;
    record.SenderID = SenderIdOfReferences(FromUtf8(message.references));
    record.Path = MessagePath;
    record.Sender = FromUtf8(message.fromAddress);
    QStringList recipients;
    for (const std::string& recipient : message.recipients)
        recipients << FromUtf8(recipient);
    record.Recipient = recipients.join(QStringLiteral(", "));
    record.Subject = FromUtf8(message.subject);
    record.Body = POPEdit;
    record.MessageDate = DateOf(message.date);
    // Length and Message come from POPMessage, not from the parsed message, so the caller must
    // leave this message's raw bytes there.
    record.Length = POPMessage.size();
    record.Size = SizeToText(record.Length);
    record.Note = kMarkNone;
    record.Message = POPMessage;
    ReceiveMessages.Append(std::move(record));
}

void TPublicMail::ReadReceiveMessage()
{
    StoreReceived(
        mime::Parse(std::string_view(POPMessage.constData(), static_cast<std::size_t>(POPMessage.size()))));
}

void TPublicMail::AddReceivedRecord()
{
    // Saves no attachments, and reuses MessageID, MessagePath and POPEdit from earlier calls. A
    // failure adds no record and is not reported.
    try {
        AppendReceived(mime::Parse(
            std::string_view(POPMessage.constData(), static_cast<std::size_t>(POPMessage.size()))));
    } catch (const std::exception&) {
    }
}

void TPublicMail::AddSentRecord()
{
    try {
        const mime::ParsedMessage message = mime::Parse(
            std::string_view(SMTPMessage.constData(), static_cast<std::size_t>(SMTPMessage.size())));
        MessagePath = SentFolder() + QLatin1Char('/') + MessageID;
        MailRecord record;
        record.Body = SMTPEdit;
        record.MessageID = MessageID;
        record.SenderID = SenderID;
        record.Path = MessagePath;
        record.Sender = accountSource_ ? accountSource_().address : account_.address;
        QStringList recipients;
        for (const std::string& recipient : message.recipients)
            recipients << FromUtf8(recipient);
        record.Recipient = recipients.join(QStringLiteral(", "));
        record.Subject = FromUtf8(message.subject);
        record.MessageDate = DateOf(message.date);
        record.Length = SMTPMessage.size();
        record.Size = SizeToText(record.Length);
        record.Note = kMarkNone;
        record.Message = SMTPMessage;
        SendMessages.Append(std::move(record));
    } catch (const std::exception&) {
    }
}

void TPublicMail::GetPOP3Message()
{
    const MailRecord* current = ReceiveMessages.Current();
    POPMessage = current ? current->Message : QByteArray();
}

void TPublicMail::AttachSelectedFile(const QStringList& selectedPaths)
{
    // Numbering continues after the listed attachments, and a path already listed is skipped.
    int number = static_cast<int>(Attachments.size()) + 1;
    for (const QString& path : selectedPaths) {
        const bool listed = std::any_of(Attachments.begin(), Attachments.end(),
            [&](const AttachmentRecord& record) { return record.FileName == path; });
        if (listed)
            continue;
        const QDateTime now = QDateTime::currentDateTime();
        AttachmentRecord record;
        record.No = number++;
        // Each field is cut to its column width. The date and time are those of the selection, not
        // of the file.
        record.FileName = path.left(255);
        record.Path = (QFileInfo(path).absolutePath() + QLatin1Char('/')).left(256);
        record.FileSize = FileSizeText(path).left(100);
        record.FileType = FileTypeName(path).left(100);
        record.FileDate = now.toString(QStringLiteral("dd.MM.yyyy"));
        record.FileTime = now.toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" ms");
        Attachments.push_back(std::move(record));
    }
}

bool TPublicMail::SendMessagesAfterScroll(bool decryptMessages, bool processRunning)
{
    // Decodes only when no process runs. The result tells whether the record's message folder
    // exists.
    if (decryptMessages && !processRunning)
        DecodingSentRecord();
    const MailRecord* current = SendMessages.Current();
    return current != nullptr && QFileInfo(current->Path).isDir();
}

bool TPublicMail::ReceiveMessagesAfterScroll(bool decryptMessages, bool processRunning)
{
    // While a process runs, nothing is decoded and the result is false, even when the folder
    // exists.
    if (processRunning)
        return false;
    if (decryptMessages)
        DecodingReceiveMessage();
    const MailRecord* current = ReceiveMessages.Current();
    return current != nullptr && QFileInfo(current->Path).isDir();
}

void TPublicMail::PreparePrint(const MailRecord& record, const QString& shownBody)
{
    // PrintMessage holds only the one record to print: it has the shown body but no ID, raw
    // message or Note.
    PrintMessage.Clear();
    MailRecord printed = record;
    printed.Body = shownBody;
    printed.MessageID.clear();
    printed.Message.clear();
    printed.Note.clear();
    PrintMessage.Append(std::move(printed));
}

void TPublicMail::DeleteSentList()
{
    SendMessages.Clear();
    // The store file lies inside this folder and is removed too. CloseMailDatabase writes it again
    // only if the list is still open.
    QDir(SentFolder()).removeRecursively();
}

void TPublicMail::DeleteReceivedList()
{
    ReceiveMessages.Clear();
    QDir(ReceivedFolder()).removeRecursively();
}

void TPublicMail::DeleteAllLists()
{
    DeleteReceivedList();
    DeleteSentList();
    Attachments.clear();
}

namespace {

QByteArray ReadMessageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The file \"%1\" cannot be opened: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()).toStdString());
    return bytes;
}

} // namespace

void TPublicMail::LoadSentMessageFile(const QString& path)
{
    SMTPMessage = ReadMessageFile(path);
    ReadSentMessage();
}

void TPublicMail::LoadReceivedMessageFile(const QString& path)
{
    POPMessage = ReadMessageFile(path);
    ReadReceiveMessage();
}

void TPublicMail::SaveMessageFile(const QByteArray& message, const QString& path)
{
    WriteFileAtomically(path, message);
}

} // namespace vantry::core
