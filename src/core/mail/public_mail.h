#pragma once

#include "mail_tables.h"
#include "mail_transport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vantry::core {

namespace mime {
struct ParsedMessage;
}

// The mail account of the current run: the settings window's address and
// password fields, read anew for every connection. Lives in memory only.
struct MailAccount {
    QString address;
    QString password;
};
using MailAccountSource = std::function<MailAccount()>;

// Where the two servers are. The defaults are the Outlook service's.
struct MailServerSettings {
    QString SMTPServer = QStringLiteral("smtp-mail.outlook.com");
    quint16 SMTPPort = 587;
    QString POPServer = QStringLiteral("outlook.office365.com");
    quint16 POPPort = 995;
    // A CA certificate file trusted besides the system's; empty for none.
    QString ExtraCAFile;
    // Who receives the system message; empty for the account's own address.
    QString SystemRecipient;
};

// The mail window's check boxes that sending and receiving read.
struct MailOptions {
    bool EncryptMessages = false;
    bool AddMessageToList = true;
    bool DecryptMessages = false;
    bool DeleteFromServer = false;
};

enum class SendStatus { Sent, IncorrectAddress, Failed };
struct SendOutcome {
    SendStatus status = SendStatus::Failed;
    QString message; // what to show the user; empty after a transmission without error
};

struct ReceiveOutcome {
    int total = 0; // messages in the mailbox
    int examined = 0; // retrieved and looked at
    int stored = 0; // new records
    int markedForDeletion = 0;
    bool cancelled = false;
    // Why receiving ended early; never shown, for a debug line.
    QString error;
};

// Called after each message with the number looked at and the mailbox's count.
using MailProgress = std::function<void(int done, int total)>;

// The user's mail on the local disk and its way to and from the mail service:
// the sent and received lists with their store files and message folders, the
// attachments of the message being written, the keyed text shift of message
// bodies, and sending and receiving through SMTP and POP3.
//
// Not thread-safe: one thread at a time (MailRunner runs the blocking parts on a
// worker thread while the window leaves this object alone).
class TPublicMail {
public:
    static inline const QString kMarker = QStringLiteral("Vantry - LE message");
    static inline const QString kDefaultSubject = QStringLiteral("Tolvex message sending from Vantry ...");
    static inline const QString kDisplayName = QStringLiteral("Tolvex Vantry");

    TPublicMail(QString baseFolder, QString currentUserId, MailAccountSource account);

    // Folders and stores; folders without a trailing "/".
    QString SentFolder() const;
    QString ReceivedFolder() const;
    QString SentStorePath() const;
    QString ReceivedStorePath() const;

    MailMessages SendMessages { QStringLiteral("SendMessages") };
    MailMessages ReceiveMessages { QStringLiteral("ReceiveMessages") };
    MailMessages PrintMessage { QStringLiteral("PrintMessage") }; // at most one record
    std::vector<AttachmentRecord> Attachments;

    // Identifier, folder and server number of the message being sent, loaded or
    // received; the local user's sender identifier.
    QString MessageID;
    QString MessagePath;
    int MessageNo = 0;
    QString SenderID;

    // The compose editor's text and the hidden received text viewer's text;
    // lines separated by "\n".
    QString SMTPEdit;
    QString POPEdit;
    // The message held for sending and the incoming message, as whole message files.
    QByteArray SMTPMessage;
    QByteArray POPMessage;

    // The servers: Settings is what the caller sets; ConfigureServers copies it
    // into the fields the connections use.
    MailServerSettings Settings;
    QString SMTPServer;
    quint16 SMTPPort = 0;
    QString POPServer;
    quint16 POPPort = 0;
    QString MailUsername;

    // Opens the four lists, creates the folders and reads the stores, creating a
    // missing one empty. Throws MailStoreError for a store that cannot be read
    // (the file is left alone) or written.
    void InitMailDatabase();
    // Creates the folders when missing, writes both stores and closes the lists;
    // never throws. False when a store could not be written.
    bool CloseMailDatabase() noexcept;

    // "TVM" + date "ddMMyyyy" + time "hhmmsszzz", 6-bit encoded; never the same
    // twice in a run.
    QString NewMessageID();
    // The local sender identifier from the user identifier.
    void MakeSenderID();

    // The keyed shift of the compose editor's text with the local message key.
    void EncodingSentMessage();
    void DecodingSentMessage();
    // The shift of the current received or sent record's body, refused (false)
    // when its mark already says so.
    bool EncodingReceiveMessage();
    bool DecodingReceiveMessage();
    bool DecodingSentRecord();

    // SMTPMessage (a loaded message file) into a new sent record, its attachments
    // into a new message folder. Throws when an attachment cannot be saved.
    void ReadSentMessage();
    // POPMessage into a new received record, its attachments into its folder.
    // Throws when an attachment cannot be saved.
    void ReadReceiveMessage();
    // POPMessage := the current received record's message file.
    void GetPOP3Message();
    // Appends each path not listed yet, numbering on from the list's length.
    void AttachSelectedFile(const QStringList& selectedPaths);
    // SMTPMessage into a new sent record; errors are swallowed.
    void AddSentRecord();
    void AddReceivedRecord();

    // Message files (".tvm"): loading reads the file into SMTPMessage or
    // POPMessage and adds it to its list; saving writes it whole. Throw on errors.
    void LoadSentMessageFile(const QString& path);
    void LoadReceivedMessageFile(const QString& path);
    static void SaveMessageFile(const QByteArray& message, const QString& path);

    // The current record of a list changed: decodes it when asked while no send,
    // receive or load runs. True when its message folder exists (the window shows
    // its files).
    bool SendMessagesAfterScroll(bool decryptMessages, bool processRunning);
    bool ReceiveMessagesAfterScroll(bool decryptMessages, bool processRunning);
    // PrintMessage := the record with the body as its view shows it.
    void PreparePrint(const MailRecord& record, const QString& shownBody);
    // Empty a list and remove its folder with everything in it (the store file
    // included); errors are swallowed. DeleteAllLists empties Attachments too.
    void DeleteSentList();
    void DeleteReceivedList();
    void DeleteAllLists();

    // Transport.
    void ConfigureServers();
    // True when the SMTP server answered and the TLS handshake passed.
    bool TestPublicMail(const MailCancelFlag* cancel = nullptr);
    // Fills SMTPMessage; false when the recipient text is not acceptable. Throws
    // when an attachment cannot be copied or read.
    bool ComposeMessage(const QString& recipient, const QString& subject);
    SendOutcome SendMessage(const QString& recipient, const QString& subject, const MailOptions& options,
        const MailCancelFlag* cancel = nullptr);
    ReceiveOutcome ReceiveMail(const MailOptions& options, const MailCancelFlag* cancel = nullptr,
        const MailProgress& progress = {});
    // Sends the system message: false when the server cannot be reached; throws
    // MailTransportError when it refuses the log-in or the message.
    bool ActivatePublicMail(const MailCancelFlag* cancel = nullptr);
    void ComposeSystemMessage();

    // The identifier of an incoming message from its Message-ID value (without
    // angle brackets): the part before the first "@". A value that would not make
    // a plain folder name below the received folder gives an empty text.
    static QString IdentifierOfMessageId(const QString& messageId);
    // The sender identifier carried in a References value.
    static QString SenderIdOfReferences(const QString& references);
    // An attachment's name reduced to a plain file name; empty when nothing is left.
    static QString PlainFileName(const QString& name);
    // The text shift applied to each line on its own.
    static QString ShiftLines(const QString& text, const QString& key, bool decode);

private:
    MailEndpoint SmtpEndpoint() const;
    MailEndpoint PopEndpoint() const;
    MailLogin Login() const;
    QString IncomingIdentifier(const mime::ParsedMessage& message);
    void StoreReceived(const mime::ParsedMessage& message);
    void AppendReceived(const mime::ParsedMessage& message);
    void SaveAttachments(const mime::ParsedMessage& message, QString& text);
    bool ShiftRecord(MailMessages& list, const QString& mark, bool decode);

    QString baseFolder_;
    QString currentUserId_;
    MailAccountSource accountSource_;
    MailAccount account_;
    qint64 lastIdMs_ = 0;
};

} // namespace vantry::core
