/*
 * Exchanges mail through a running mail server fixture, with Python scripts as an independent
 * reader and sender. The first test sends a message with binary and non-ASCII content and has
 * read_message.py turn the stored copy into JSON for a field-by-field comparison. The second has
 * send_message.py send a marked, line-shifted message, then receives it and checks the decoded
 * record and its attachments. SetUp stops the test when the servers are not ready and empties both
 * mailboxes, so message counts start at zero.
 */
#include "mail_server_support.h"
#include "support/qt_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace vantry::core;
using vantry::test::MailScene;
using vantry::test::MailServers;
using vantry::test::ReadAll;
using vantry::test::WriteAll;

namespace {

class MailInteropServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vantry::test::EnsureCoreApplication();
        servers = MailServers::Load();
        ASSERT_TRUE(servers.Ready()) << "the mail servers of the test fixture are not running";
        servers.EmptyMailbox(1);
        servers.EmptyMailbox(2);
    }

    MailServers servers;
};

TEST_F(MailInteropServerTest, PythonsEmailPackageReadsWhatVantrySentByteForByte)
{
    MailScene scene(servers.Account(1));
    servers.PointAt(scene.mail);
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    mail.MakeSenderID();
    QByteArray binary;
    // 100000 bytes cycling through the values 0 to 250, NUL and bytes above 127 included, which
    // must survive the transfer encoding unchanged.
    for (int i = 0; i < 100000; ++i)
        binary.append(static_cast<char>(i % 251));
    const QString first = scene.base.path() + QStringLiteral("/data.bin");
    // A non-ASCII file name, which must come back as the attachment name.
    const QString second = scene.base.path() + QString::fromUtf16(u"/\u00fcbersicht.txt");
    WriteAll(first, binary);
    // Mixed CR LF and bare LF line ends must come back exactly, because attachment bytes are not
    // line-converted.
    WriteAll(second, "line\r\nbare\nend");
    mail.AttachSelectedFile({ first, second });
    // The 2000-character run exceeds mail's 998-character line limit, so the text cannot travel as
    // plain lines.
    const QString text
        = QString::fromUtf16(u"Gr\u00fc\u00dfe\nzweite Zeile mit \u20ac\n") + QString(2000, QLatin1Char('w'));
    mail.SMTPEdit = text;
    // A subject with umlauts and over 100 characters, so the header has to be encoded and folded.
    const QString subject
        = QString::fromUtf16(u"Betreff \u00e4\u00f6\u00fc mit einem sehr langen Text, der gefaltet wird ")
        + QString(100, QLatin1Char('s'));
    const SendOutcome sent = mail.SendMessage(QStringLiteral("user2@vantry.test"), subject, MailOptions {});
    ASSERT_EQ(sent.status, SendStatus::Sent) << sent.message.toStdString();
    ASSERT_TRUE(servers.WaitForMessages(2, 1));

    // read_message.py gets the path of the first stored message of mailbox 2 and prints its fields
    // as JSON.
    const QByteArray json
        = servers.RunScript(QStringLiteral("read_message.py"), { servers.Messages(2).at(0) });
    const QJsonObject read = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(read[QStringLiteral("subject")].toString(), subject);
    QString readText = read[QStringLiteral("text")].toString();
    // The compose text has no final line break, so one added by the parser is dropped before
    // comparing.
    if (readText.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\n')))
        readText.chop(1); // a text part ends with a line break on the wire
    EXPECT_EQ(readText, text);
    // References holds the sender ID followed by the fixed marker text.
    EXPECT_EQ(read[QStringLiteral("references")].toString(),
        mail.SenderID + QStringLiteral(" >> Vantry - LE message ..."));
    EXPECT_EQ(read[QStringLiteral("from")].toString(), QStringLiteral("Tolvex Vantry <user1@vantry.test>"));
    const QJsonArray attachments = read[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0][QStringLiteral("name")].toString(), QStringLiteral("data.bin"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[0][QStringLiteral("data")].toString().toLatin1()), binary);
    EXPECT_EQ(attachments[1][QStringLiteral("name")].toString(), QString::fromUtf16(u"\u00fcbersicht.txt"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[1][QStringLiteral("data")].toString().toLatin1()),
        QByteArray("line\r\nbare\nend"));
}

TEST_F(MailInteropServerTest, AMarkedMessageSentBySmtplibIsReceivedStoredAndDecoded)
{
    QTemporaryDir files;
    const QString key = QStringLiteral("PYKEY-12345");
    const QString text = QString::fromUtf16(u"Von Python \u00fc\nZeile zwei");
    // Encodes the text under key in the form the receiving side decodes when DecryptMessages is
    // set.
    const QString encoded = TPublicMail::ShiftLines(text, key, false);
    WriteAll(files.filePath(QStringLiteral("text.txt")), encoded.toUtf8());
    // 5000 NUL bytes, then bytes that are not valid UTF-8 and a CR LF, all of which must arrive
    // unchanged.
    const QByteArray binary = QByteArray(5000, '\0') + QByteArray("\xff\xfe\r\n\x80", 5);
    WriteAll(files.filePath(QStringLiteral("payload.bin")), binary);
    WriteAll(files.filePath(QStringLiteral("notes.txt")), "notes");
    const MailAccount account = servers.Account(1);
    int exitCode = -1;
    // Arguments: host, SMTP port and CA file from the fixture, login, recipient, References made
    // of key plus marker, subject, the text file and two attachments.
    servers.RunScript(QStringLiteral("send_message.py"),
        { QStringLiteral("127.0.0.1"), servers.Fact("smtp_port"), servers.Fact("ca_file"), account.address,
            account.password, QStringLiteral("user2@vantry.test"),
            key + QStringLiteral(" >> Vantry - LE message ..."), QStringLiteral("From Python"),
            files.filePath(QStringLiteral("text.txt")), files.filePath(QStringLiteral("payload.bin")),
            files.filePath(QStringLiteral("notes.txt")) },
        &exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(servers.WaitForMessages(2, 1));

    MailScene scene(servers.Account(2));
    servers.PointAt(scene.mail);
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    MailOptions options;
    options.DecryptMessages = true;
    // Receiving with DecryptMessages decodes the marked text and notes kMarkDecoding on the
    // record.
    const ReceiveOutcome outcome = mail.ReceiveMail(options);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    ASSERT_EQ(mail.ReceiveMessages.Count(), 1);
    const MailRecord& record = mail.ReceiveMessages.At(0);
    EXPECT_EQ(record.SenderID, key);
    EXPECT_EQ(record.Subject, QStringLiteral("From Python"));
    // The stored body gains one trailing line break.
    EXPECT_EQ(record.Body, text + QLatin1Char('\n'));
    EXPECT_EQ(record.Note, kMarkDecoding);
    EXPECT_EQ(record.Sender, account.address);
    EXPECT_EQ(ReadAll(record.Path + QStringLiteral("/payload.bin")), binary);
    EXPECT_EQ(ReadAll(record.Path + QStringLiteral("/notes.txt")), QByteArray("notes"));
}

} // namespace
