/*
 * Connects TPublicMail to the SMTP and POP3 servers. SendMessage, ReceiveMail, TestPublicMail and
 * ActivatePublicMail each call ConfigureServers first, which copies Settings into the connection
 * fields and reads the account anew; the endpoints and the login are then built from those fields.
 * SendMessage turns the editor text and the attachments into SMTPMessage through ComposeMessage
 * and transmits it. ReceiveMail walks the mailbox by number and stores each marked message that is
 * not listed yet. ActivatePublicMail probes the server and then sends the system message, and
 * every typed text passes through OneLine before it reaches a header or a command.
 */
#include "public_mail.h"

#include "core/util/atomic_file_writer.h"
#include "core/util/file_utils.h"
#include "mime_message.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace vantry::core {

namespace {

// Line breaks end a header and an SMTP command: none may come from a typed text.
QString OneLine(QString text)
{
    // The pair is replaced first so that a CRLF becomes one space rather than two: "a\r\nb" gives
    // "a b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

std::string DomainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? std::string() : address.mid(at + 1).toStdString();
}

// Copies a file into the folder under its own name, replacing one of that name.
QString CopyInto(const QString& source, const QString& folder)
{
    // An open failure throws before anything is written to the target.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The file \"%1\" cannot be opened: %2")
                                     .arg(source, in.errorString())
                                     .toStdString());
    const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    AtomicFileWriter writer(target);
    // The file is copied in chunks of 65536 bytes, so a large attachment is never held whole in
    // memory.
    std::array<char, 1 << 16> buffer {};
    for (;;) {
        const qint64 n = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
        // QIODevice::read returns -1 on an error and 0 at the end of the file. Commit is reached
        // only after every chunk has been read and written.
        if (n < 0)
            throw std::runtime_error(QStringLiteral("The file \"%1\" cannot be read: %2")
                                         .arg(source, in.errorString())
                                         .toStdString());
        if (n == 0)
            break;
        writer.Write(buffer.data(), static_cast<std::size_t>(n));
    }
    writer.Commit();
    return target;
}

} // namespace

// The server and port come from the fields that ConfigureServers copied, but the CA file is read
// from Settings directly. A change to Settings therefore reaches the CA file before
// ConfigureServers runs again.
MailEndpoint TPublicMail::SmtpEndpoint() const
{
    return { SMTPServer, SMTPPort, Settings.ExtraCAFile };
}

MailEndpoint TPublicMail::PopEndpoint() const
{
    return { POPServer, POPPort, Settings.ExtraCAFile };
}

// This uses the account as ConfigureServers last read it; before the first call both parts are
// empty.
MailLogin TPublicMail::Login() const
{
    return { account_.address, account_.password };
}

void TPublicMail::ConfigureServers()
{
    SMTPServer = Settings.SMTPServer;
    SMTPPort = Settings.SMTPPort;
    POPServer = Settings.POPServer;
    POPPort = Settings.POPPort;
    // Without a source the account is empty, and so is MailUsername.
    account_ = accountSource_ ? accountSource_() : MailAccount {};
    MailUsername = account_.address;
}

bool TPublicMail::TestPublicMail(const MailCancelFlag* cancel)
{
    // Any exception, including one from MakeSenderID or ConfigureServers, makes the test report
    // false.
    try {
        MakeSenderID();
        ConfigureServers();
        ProbeSmtpServer(SmtpEndpoint(), cancel);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TPublicMail::ComposeMessage(const QString& recipient, const QString& subject)
{
    // SMTPMessage is cleared first, so a refused recipient or a throwing attachment copy leaves it
    // empty.
    SMTPMessage.clear();
    const QString r = OneLine(recipient);
    // This is a cheap check before parsing: "a@b" is refused because it has no ".".
    if (!r.contains(QLatin1Char('@')) || !r.contains(QLatin1Char('.')))
        return false;
    mime::OutgoingMessage message;
    try {
        // A parse error also means an unacceptable address. Other exceptions are passed on to the
        // caller.
        message.to = mime::ParseAddressList(r.toStdString());
    } catch (const mime::MimeError&) {
        return false;
    }
    message.fromName = kDisplayName.toStdString();
    message.fromAddress = account_.address.toStdString();
    // The marker in References is what ReceiveMail looks for. SenderIdOfReferences reads the
    // sender identifier back from the part before it.
    message.references = (SenderID + QStringLiteral(" >> ") + kMarker + QStringLiteral(" ...")).toStdString();
    message.messageIdDomain = DomainOf(account_.address);
    message.date = QDateTime::currentSecsSinceEpoch();
    message.mailer = kDisplayName.toStdString();
    const QString s = OneLine(subject);
    message.subject = (s.isEmpty() ? kDefaultSubject : s).toStdString();
    message.text = SMTPEdit.toStdString();
    // Copies go into a folder named after MessageID under the sent folder, so MessageID must
    // already belong to this message. The message itself attaches the original paths, not the
    // copies.
    if (!Attachments.empty()) {
        const QString folder = SentFolder() + QLatin1Char('/') + MessageID;
        if (!ForceFolders(folder))
            throw std::runtime_error(
                QStringLiteral("The folder \"%1\" cannot be created.").arg(folder).toStdString());
        for (const AttachmentRecord& attachment : Attachments) {
            CopyInto(attachment.FileName, folder);
            message.attachmentPaths.push_back(QFile::encodeName(attachment.FileName).toStdString());
        }
    }
    const std::string bytes = mime::Compose(message);
    SMTPMessage = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return true;
}

SendOutcome TPublicMail::SendMessage(const QString& recipient, const QString& subject,
    const MailOptions& options, const MailCancelFlag* cancel)
{
    // A new identifier is made first so that the attachment folder in ComposeMessage belongs to
    // this message. Encoding must also come before composing, because ComposeMessage sends
    // SMTPEdit as it stands.
    NewMessageID();
    if (options.EncryptMessages)
        EncodingSentMessage();
    ConfigureServers();
    SendOutcome outcome;
    try {
        // On an incorrect address the method returns at once: no record is added and Attachments
        // is kept.
        if (!ComposeMessage(recipient, subject))
            return { SendStatus::IncorrectAddress, QStringLiteral("Incorrect address.") };
        // ComposeMessage keeps only the bytes, so the envelope recipients are parsed again from
        // the same one-line text.
        const std::vector<std::string> recipients = mime::ParseAddressList(OneLine(recipient).toStdString());
        SendOverSmtp(
            SmtpEndpoint(), Login(), account_.address.toStdString(), recipients, SMTPMessage, cancel);
        outcome.status = SendStatus::Sent;
    } catch (const std::exception& error) {
        Attachments.clear();
        const QString text = QString::fromUtf8(error.what());
        outcome.status = SendStatus::Failed;
        outcome.message = QStringLiteral("ERROR SENDING!") + text + QStringLiteral("\n\r") + text;
    }
    // The record is added after a failed transmission as well as after a successful one.
    if (options.AddMessageToList)
        AddSentRecord();
    Attachments.clear();
    return outcome;
}

ReceiveOutcome TPublicMail::ReceiveMail(
    const MailOptions& options, const MailCancelFlag* cancel, const MailProgress& progress)
{
    ReceiveOutcome outcome;
    ConfigureServers();
    try {
        // The session is opened inside the try block. A connect or log-in failure therefore ends
        // with every count at zero and the reason in error.
        Pop3Session session(PopEndpoint(), Login(), cancel);
        outcome.total = session.Count();
        // POP3 numbers messages from 1; the number is also kept in MessageNo.
        for (int i = 1; i <= outcome.total; ++i) {
            // Cancelling is checked between messages. After the break, Quit is still reached.
            if (cancel != nullptr && cancel->load()) {
                outcome.cancelled = true;
                break;
            }
            POPMessage = session.Retrieve(i);
            MessageNo = i;
            ++outcome.examined;
            const mime::ParsedMessage message = mime::Parse(
                std::string_view(POPMessage.constData(), static_cast<std::size_t>(POPMessage.size())));
            const bool marked = QString::fromUtf8(
                message.references.data(), static_cast<qsizetype>(message.references.size()))
                                    .contains(kMarker);
            const QString id = IdentifierOfMessageId(QString::fromUtf8(message.messageId.data()));
            // Only a message carrying the marker whose identifier is not listed yet is stored.
            // Receiving the same mailbox again stores nothing twice, and only stored messages are
            // marked for deletion.
            if (marked && !ReceiveMessages.FindIdPrefix(id)) {
                StoreReceived(message);
                ++outcome.stored;
                if (options.DeleteFromServer) {
                    session.MarkForDeletion(i);
                    ++outcome.markedForDeletion;
                }
                if (options.DecryptMessages)
                    DecodingReceiveMessage();
            }
            // Progress is reported for every message, stored or not; a mailbox of 5 gives the
            // calls (1,5) through (5,5).
            if (progress)
                progress(i, outcome.total);
        }
        session.Quit();
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
        // An exception raised while the flag is set is reported as cancelled, the same as a cancel
        // seen between messages.
        outcome.cancelled = cancel != nullptr && cancel->load();
    }
    return outcome;
}

void TPublicMail::ComposeSystemMessage()
{
    const QDateTime now = QDateTime::currentDateTime();
    mime::OutgoingMessage message;
    message.fromName = kDisplayName.toStdString();
    message.fromAddress = account_.address.toStdString();
    // An empty SystemRecipient falls back to the account's own address.
    const QString recipient
        = Settings.SystemRecipient.isEmpty() ? account_.address : Settings.SystemRecipient;
    message.to = { OneLine(recipient).toStdString() };
    message.subject = "Vantry system message ...";
    message.messageIdDomain = DomainOf(account_.address);
    message.date = now.toSecsSinceEpoch();
    message.mailer = kDisplayName.toStdString();
    const QStringList lines { QStringLiteral("Date:\t\t") + now.toString(QStringLiteral("dd.MM.yyyy")),
        QStringLiteral("Time:\t\t") + now.toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" ms"),
        QStringLiteral("User ID:\t") + currentUserId_, QStringLiteral("Section:\tMS Outlook"), QString(),
        QStringLiteral("System Message > Enabled file sharing system.") };
    message.text = lines.join(QLatin1Char('\n')).toStdString();
    const std::string bytes = mime::Compose(message);
    SMTPMessage = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool TPublicMail::ActivatePublicMail(const MailCancelFlag* cancel)
{
    // ConfigureServers runs before composing because the sender and the fallback recipient are
    // read from account_.
    ConfigureServers();
    ComposeSystemMessage();
    try {
        // Only a MailTransportError from the probe means the server is unreachable; any other
        // exception is passed on.
        ProbeSmtpServer(SmtpEndpoint(), cancel);
    } catch (const MailTransportError&) {
        return false;
    }
    const QString recipient
        = Settings.SystemRecipient.isEmpty() ? account_.address : Settings.SystemRecipient;
    std::vector<std::string> recipients;
    try {
        recipients = mime::ParseAddressList(OneLine(recipient).toStdString());
    } catch (const mime::MimeError& error) {
        throw MailTransportError(error.what());
    }
    SendOverSmtp(SmtpEndpoint(), Login(), account_.address.toStdString(), recipients, SMTPMessage, cancel);
    return true;
}

} // namespace vantry::core
