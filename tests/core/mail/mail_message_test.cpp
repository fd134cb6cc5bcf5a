/*
 * Tests composing messages, saving them to and loading them from .tvm files, and reading them on
 * the receiving side. Each MailScene holds a mail object and a temporary base folder. Composed
 * produces the raw message, which tests save and load into a second scene, then compare the stored
 * record or mime::Parse output with the input. Other tests feed header injection attempts, invalid
 * recipients and hostile received messages, each of which must be refused or stay inside its own
 * record folder.
 */
#include "core/mail/mime_message.h"
#include "mail_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace vantry::core;
using vantry::test::MailScene;
using vantry::test::ReadAll;
using vantry::test::WriteAll;

namespace {

// For tests that compose but never connect, so the password goes unused.
MailAccount Account()
{
    return { QStringLiteral("user1@vantry.test"), QStringLiteral("unused") };
}

// Composes a message from the scene's compose text and attachments, as sending does.
QByteArray Composed(MailScene& scene, const QString& recipient, const QString& subject)
{
    TPublicMail& mail = scene.mail;
    // Both identifiers go into the message, and the sent folder's attachment copies are named by
    // MessageID, so they are made before composing.
    mail.MakeSenderID();
    mail.NewMessageID();
    mail.ConfigureServers();
    // For a refused recipient this only marks the test failed; SMTPMessage is still returned.
    EXPECT_TRUE(mail.ComposeMessage(recipient, subject));
    return mail.SMTPMessage;
}

TEST(MailMessageTest, AMessageFileReadBackKeepsSubjectTextAttachmentsAndIdentifiers)
{
    MailScene sender(Account());
    sender.mail.InitMailDatabase();
    const QString first = sender.base.path() + QStringLiteral("/first.bin");
    const QString second = sender.base.path() + QString::fromUtf16(u"/Zw\u00f6lf \u20ac.txt");
    QByteArray binary;
    // 70000 bytes of i*7 mod 256; 7 shares no factor with 256, so every byte value occurs.
    for (int i = 0; i < 70000; ++i)
        binary.append(static_cast<char>((i * 7) & 0xFF));
    WriteAll(first, binary);
    WriteAll(second, "short\r\nfile\n");
    sender.mail.AttachSelectedFile({ first, second });
    // The body has accented and CJK characters, an empty line and a 1200-character line.
    sender.mail.SMTPEdit
        = QString::fromUtf16(u"Hello \u00e9\u4e16\nsecond line\n\n") + QString(1200, QLatin1Char('x'));
    const QByteArray message
        = Composed(sender, QStringLiteral("user2@vantry.test"), QString::fromUtf16(u"Pr\u00fcfung 1"));
    // The sent folder holds copies of the attachments.
    EXPECT_EQ(ReadAll(sender.mail.SentFolder() + QLatin1Char('/') + sender.mail.MessageID
                  + QStringLiteral("/first.bin")),
        binary);

    const QString tvm = sender.base.path() + QStringLiteral("/Tolvex.tvm");
    TPublicMail::SaveMessageFile(message, tvm);

    // A receiving scene built without an account.
    MailScene receiver;
    TPublicMail& mail = receiver.mail;
    mail.InitMailDatabase();
    mail.LoadReceivedMessageFile(tvm);
    ASSERT_EQ(mail.ReceiveMessages.Count(), 1);
    const MailRecord& record = *mail.ReceiveMessages.Current();
    EXPECT_EQ(record.Subject, QString::fromUtf16(u"Pr\u00fcfung 1"));
    EXPECT_EQ(record.Body, sender.mail.SMTPEdit);
    // The record keeps only the first 20 characters of the sender ID.
    EXPECT_EQ(record.SenderID, sender.mail.SenderID.left(20));
    EXPECT_EQ(record.Sender, QStringLiteral("user1@vantry.test"));
    EXPECT_EQ(record.Recipient, QStringLiteral("user2@vantry.test"));
    EXPECT_EQ(record.Note, kMarkNone);
    EXPECT_EQ(record.Message, message);
    EXPECT_EQ(record.Length, message.size());
    EXPECT_TRUE(record.MessageDate.isValid());
    // Each received record gets its own folder under ReceivedFolder, named by its MessageID.
    EXPECT_EQ(record.Path, mail.ReceivedFolder() + QLatin1Char('/') + record.MessageID);
    EXPECT_EQ(ReadAll(record.Path + QStringLiteral("/first.bin")), binary);
    EXPECT_EQ(
        ReadAll(record.Path + QString::fromUtf16(u"/Zw\u00f6lf \u20ac.txt")), QByteArray("short\r\nfile\n"));

    const mime::ParsedMessage parsed = mime::Parse(message.toStdString());
    EXPECT_EQ(QString::fromStdString(parsed.references),
        sender.mail.SenderID + QStringLiteral(" >> Vantry - LE message ..."));
    // The record's MessageID is the Message-ID text before the first @.
    EXPECT_EQ(record.MessageID, QString::fromStdString(parsed.messageId).section(QLatin1Char('@'), 0, 0));
    EXPECT_TRUE(message.contains("\r\nFrom: Tolvex Vantry <user1@vantry.test>\r\n"))
        << message.left(600).toStdString();
    EXPECT_TRUE(message.contains("multipart/mixed"));
    EXPECT_TRUE(message.contains("charset=UTF-8"));

    // Saved again from the store, the same bytes come back.
    mail.GetPOP3Message();
    EXPECT_EQ(mail.POPMessage, message);
}

TEST(MailMessageTest, TextsTravelAsUtf8WhateverTheirCharacters)
{
    // Latin-1 letters, C1 control characters, plain ASCII, and characters beyond the BMP must all
    // be sent declared as UTF-8.
    const QString texts[] = {
        QString::fromUtf16(u"Gr\u00fc\u00dfe aus K\u00f6ln"), // Latin-1 letters only
        QString::fromUtf16(u"\u009d\u00aa\u00e9r\u009c\nH\u00b1\u00c4"), // an encoded body
        QStringLiteral("plain ASCII"),
        QString::fromUtf16(u"\u20ac \u4e16 \U0001F512"),
    };
    for (const QString& text : texts) {
        MailScene sender(Account());
        sender.mail.InitMailDatabase();
        sender.mail.SMTPEdit = text;
        const QByteArray message = Composed(sender, QStringLiteral("user2@vantry.test"), QString());
        EXPECT_TRUE(message.contains("charset=UTF-8"));
        const mime::ParsedMessage parsed = mime::Parse(message.toStdString());
        // Lines travel with CR LF.
        EXPECT_EQ(
            QString::fromStdString(parsed.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text)
            << text.toStdString();
    }
}

TEST(MailMessageTest, ALoadedMessageFileBecomesASentRecordWithItsOwnFolder)
{
    MailScene sender(Account());
    sender.mail.InitMailDatabase();
    const QString file = sender.base.path() + QStringLiteral("/a.txt");
    WriteAll(file, "attached");
    sender.mail.AttachSelectedFile({ file });
    sender.mail.SMTPEdit = QStringLiteral("text");
    // An empty subject, so the record must carry kDefaultSubject.
    const QByteArray message = Composed(sender, QStringLiteral("user2@vantry.test"), QString());
    const QString tvm = sender.base.path() + QStringLiteral("/m.tvm");
    TPublicMail::SaveMessageFile(message, tvm);

    MailScene loader(Account());
    loader.mail.InitMailDatabase();
    loader.mail.MakeSenderID();
    // Loads the file as a sent record, with a 27-character MessageID and its own folder holding
    // the attachment copies.
    loader.mail.LoadSentMessageFile(tvm);
    ASSERT_EQ(loader.mail.SendMessages.Count(), 1);
    const MailRecord& record = *loader.mail.SendMessages.Current();
    EXPECT_EQ(record.Subject, TPublicMail::kDefaultSubject);
    EXPECT_EQ(record.Body, QStringLiteral("text"));
    EXPECT_EQ(record.MessageID.size(), 27);
    EXPECT_EQ(record.Sender, QStringLiteral("user1@vantry.test"));
    EXPECT_EQ(ReadAll(record.Path + QStringLiteral("/a.txt")), QByteArray("attached"));
    // A missing file throws std::runtime_error.
    EXPECT_THROW(loader.mail.LoadSentMessageFile(loader.base.path() + QStringLiteral("/missing.tvm")),
        std::runtime_error);
}

TEST(MailMessageTest, TypedTextsCannotAddHeadersOrRecipients)
{
    MailScene scene(Account());
    scene.mail.InitMailDatabase();
    // The subject tries to end the header block and add a Bcc line, but the message keeps one
    // recipient and a single-line subject.
    const QByteArray message = Composed(scene, QStringLiteral("user2@vantry.test"),
        QStringLiteral("Hi\r\nBcc: evil@vantry.test\r\n\r\nbody"));
    const mime::ParsedMessage parsed = mime::Parse(message.toStdString());
    EXPECT_EQ(parsed.recipients, std::vector<std::string> { "user2@vantry.test" });
    EXPECT_FALSE(QString::fromStdString(parsed.subject).contains(QLatin1Char('\n')));
    EXPECT_FALSE(message.contains("\r\nBcc:"));

    // Each is refused: no @ at all, a domain without a dot, a quoted local part with empty angle
    // brackets, an embedded SMTP end-of-data and QUIT, and group syntax.
    const QString refused[] = { QStringLiteral("nobody"), QStringLiteral("user2@vantry"),
        QStringLiteral("user2.vantry.test"), QStringLiteral("\"a b\"@x.y <>"),
        QStringLiteral("a@b.c\r\n.\r\nQUIT"), QStringLiteral("group: a@b.c;") };
    for (const QString& recipient : refused) {
        scene.mail.ConfigureServers();
        EXPECT_FALSE(scene.mail.ComposeMessage(recipient, QString())) << recipient.toStdString();
    }
    // Address list parsing returns only the addresses and drops display names.
    EXPECT_EQ(mime::ParseAddressList("a@b.c, Name <d@e.f>"), (std::vector<std::string> { "a@b.c", "d@e.f" }));

    // The account address goes into the envelope: it cannot carry a command either.
    MailScene injected({ QStringLiteral("user1@vantry.test\r\nRCPT TO:<evil@vantry.test>"), QString() });
    injected.mail.InitMailDatabase();
    const SendOutcome outcome
        = injected.mail.SendMessage(QStringLiteral("user2@vantry.test"), QString(), MailOptions {});
    EXPECT_EQ(outcome.status, SendStatus::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Not a mail address")))
        << outcome.message.toStdString();
}

// Messages from outside, read as the receiving side reads them.
struct HostileCase {
    const char* name;
    QByteArray message;
};

// Prepends the headers all hostile cases share, marker References line included, then adds the
// case's headers, a blank line and the body.
QByteArray Marked(const QByteArray& headers, const QByteArray& body)
{
    return "From: x@vantry.test\r\nTo: user2@vantry.test\r\nSubject: hostile\r\n"
           "References: ABC >> Vantry - LE message ...\r\n"
        + headers + "\r\n" + body;
}

// Path traversal and ".." attachment names, a Message-ID with a path and one without @, a 1 MiB
// header line, broken multipart, and bytes without headers.
std::vector<HostileCase> HostileMessages()
{
    const QByteArray multipart = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n";
    return {
        { "attachment named ../../evil",
            Marked("Message-ID: <h1@x>\r\n" + multipart,
                "--b\r\nContent-Type: text/plain\r\n\r\nhi\r\n--b\r\nContent-Type: "
                "application/octet-stream\r\n"
                "Content-Disposition: attachment; filename=\"../../evil\"\r\n\r\nEVIL\r\n--b\r\n"
                "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                "filename=\"..\"\r\n\r\n"
                "DOTS\r\n--b--\r\n") },
        { "Message-ID <../x@y>", Marked("Message-ID: <../x@y>\r\n", "text\r\n") },
        { "Message-ID without @", Marked("Message-ID: <plain>\r\n", "text\r\n") },
        { "header line of 1 MiB",
            Marked("Message-ID: <h2@x>\r\nX-Long: " + QByteArray(1 << 20, 'a') + "\r\n", "text\r\n") },
        { "broken MIME",
            Marked("Message-ID: <h3@x>\r\n" + multipart,
                "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                "filename=\"/abs/path\"\r\nContent-Transfer-Encoding: base64\r\n\r\n!!!not base64\r\n--b\r\n"
                "Content-Type: text/plain; charset=unknown-8bit\r\n\r\n\xff\xfe text") },
        { "no parts, no headers", QByteArray("\x00\x01\x02 garbage", 12) },
    };
}

TEST(MailMessageTest, HostileMessagesStaySafelyInsideTheirFolder)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    const QString outside = scene.base.path();
    // Every case is written to the same file outside the received folder, loaded and removed
    // again; an exception counts as refusal.
    for (const HostileCase& c : HostileMessages()) {
        const QString tvm = outside + QStringLiteral("/in.tvm");
        WriteAll(tvm, c.message);
        try {
            mail.LoadReceivedMessageFile(tvm);
        } catch (const std::exception&) {
            // Refusing a message is safe as well.
        }
        QFile::remove(tvm);
    }
    // Nothing outside the received folder but the store and the folder tree.
    for (const QString& file : vantry::test::FilesBelow(outside)) {
        const bool store
            = file == u"Documents/Tolvex/Send/Send.tvd" || file == u"Documents/Tolvex/Receive/Receive.tvd";
        const bool attachment = file.startsWith(QStringLiteral("Documents/Tolvex/Receive/"))
            && file.count(QLatin1Char('/')) == 4;
        EXPECT_TRUE(store || attachment) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/evil")));
    // None of the six cases was refused; each became a record in order.
    ASSERT_EQ(mail.ReceiveMessages.Count(), 6);
    const MailRecord& first = mail.ReceiveMessages.At(0);
    EXPECT_EQ(first.MessageID, QStringLiteral("h1"));
    // The traversal name is cut down to its last part, evil, and the ".." name becomes
    // attachment-1.
    EXPECT_EQ(ReadAll(first.Path + QStringLiteral("/evil")), QByteArray("EVIL"));
    EXPECT_EQ(ReadAll(first.Path + QStringLiteral("/attachment-1")), QByteArray("DOTS"));
    EXPECT_EQ(first.Body, QStringLiteral("hi"));
    // Replaced identifiers are new ones, each with a folder of its own.
    EXPECT_EQ(mail.ReceiveMessages.At(1).MessageID.size(), 27);
    EXPECT_EQ(mail.ReceiveMessages.At(2).MessageID.size(), 27);
    EXPECT_NE(mail.ReceiveMessages.At(1).MessageID, mail.ReceiveMessages.At(2).MessageID);
    // The case with the 1 MiB header line still yields its body.
    EXPECT_EQ(mail.ReceiveMessages.At(3).Body, QStringLiteral("text\n"));
    // The store still closes successfully after the hostile input.
    EXPECT_TRUE(mail.CloseMailDatabase());
}

TEST(MailMessageTest, AMessageWithAttachmentsButNoTextPartHasAnEmptyBody)
{
    MailScene scene;
    scene.mail.InitMailDatabase();
    // Text before the first boundary must not become the body.
    scene.mail.POPMessage = Marked("Message-ID: <only@x>\r\nMIME-Version: 1.0\r\n"
                                   "Content-Type: multipart/mixed; boundary=\"b\"\r\n",
        "preamble text\r\n--b\r\nContent-Type: image/png\r\nContent-Disposition: attachment; "
        "filename=p.png\r\n\r\n"
        "PNG\r\n--b--\r\n");
    // Parses POPMessage directly, without a server.
    scene.mail.ReadReceiveMessage();
    ASSERT_EQ(scene.mail.ReceiveMessages.Count(), 1);
    EXPECT_EQ(scene.mail.ReceiveMessages.At(0).Body, QString());
    EXPECT_EQ(ReadAll(scene.mail.ReceiveMessages.At(0).Path + QStringLiteral("/p.png")), QByteArray("PNG"));
}

} // namespace
