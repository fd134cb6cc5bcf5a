/*
 * Runs the mail module end to end against real local SMTP and POP3 servers from the fixture.
 * Before each test, the mailboxes of users 1 and 2 are emptied. Scene builds one MailScene per
 * account, points it at the servers and opens its stores. Messages arrive either by sending
 * through SMTP and waiting for delivery, or by dropping files into the maildir; ReceiveMail then
 * reports what it examined, stored and marked for deletion. The tests cover encoded attachments,
 * marker filtering, a failed login or certificate, a cut connection, hostile content, cancellation
 * and the threaded MailRunner.
 */
#include "core/mail/mail_runner.h"
#include "mail_server_support.h"
#include "support/qt_app.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

using namespace vantry::core;
using vantry::test::MailScene;
using vantry::test::MailServers;
using vantry::test::MarkedMessage;
using vantry::test::ReadAll;
using vantry::test::WriteAll;

namespace {

class MailServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vantry::test::EnsureCoreApplication();
        // Facts are read again for each test, and without them the test stops here.
        servers = MailServers::Load();
        ASSERT_TRUE(servers.Ready()) << "the mail servers of the test fixture are not running";
        // Both mailboxes are emptied so message counts start at zero.
        servers.EmptyMailbox(1);
        servers.EmptyMailbox(2);
    }

    // A mail module of the given test account, pointed at the servers and opened.
    std::unique_ptr<MailScene> Scene(
        int user, const QString& userId = QStringLiteral("1A2B - 3C4D - 5E6F - 7A8B"))
    {
        // The settings are set before InitMailDatabase, so the module opens with the fixture's
        // servers.
        auto scene = std::make_unique<MailScene>(servers.Account(user), userId);
        servers.PointAt(scene->mail);
        scene->mail.InitMailDatabase();
        return scene;
    }

    MailServers servers;
};

TEST_F(MailServerTest, AnEncodedMessageWithTwoAttachmentsGoesFromOneAccountToTheOtherAndIsDecoded)
{
    auto sender = Scene(1);
    TPublicMail& out = sender->mail;
    // With the right account and the fixture's CA, the connection check passes before anything is
    // sent.
    ASSERT_TRUE(out.TestPublicMail());
    const QString first = sender->base.path() + QStringLiteral("/one.bin");
    const QString second = sender->base.path() + QString::fromUtf16(u"/zw\u00f6i.txt");
    // A 64-byte SHA-512 digest repeated 3000 times gives a 192000-byte binary attachment. The
    // second file name has a non-ASCII letter.
    const QByteArray firstBytes = QCryptographicHash::hash("seed", QCryptographicHash::Sha512).repeated(3000);
    WriteAll(first, firstBytes);
    WriteAll(second, "two\n");
    // Both files are attached in one call, numbered in that order.
    out.AttachSelectedFile({ first, second });
    const QString text = QString::fromUtf16(u"Geheime Nachricht \u00fc\nzweite Zeile\n\nEnde");
    out.SMTPEdit = text;
    MailOptions options;
    options.EncryptMessages = true;
    // With EncryptMessages set, the body is shifted with the first 20 characters of SenderID
    // before sending.
    const SendOutcome sent
        = out.SendMessage(QStringLiteral("user2@vantry.test"), QStringLiteral("Bericht"), options);
    ASSERT_EQ(sent.status, SendStatus::Sent) << sent.message.toStdString();
    EXPECT_TRUE(sent.message.isEmpty());
    // After sending, the editor holds the shifted text. The sent record keeps that text with no
    // mark.
    EXPECT_EQ(out.SMTPEdit, TPublicMail::ShiftLines(text, out.SenderID.left(20), false));
    ASSERT_EQ(out.SendMessages.Count(), 1);
    EXPECT_EQ(out.SendMessages.At(0).Body, out.SMTPEdit);
    EXPECT_EQ(out.SendMessages.At(0).Note, kMarkNone);
    EXPECT_EQ(out.SendMessages.At(0).Subject, QStringLiteral("Bericht"));
    // Attachments are copied into the sent record's own folder, and the pending attachment list is
    // emptied.
    EXPECT_EQ(ReadAll(out.SendMessages.At(0).Path + QStringLiteral("/one.bin")), firstBytes);
    EXPECT_TRUE(out.Attachments.empty());
    // Delivery runs after the SMTP reply, so the test waits for the file to reach user 2's
    // maildir.
    ASSERT_TRUE(servers.WaitForMessages(2, 1));

    // The receiver has a different userId, yet decoding works with the SenderID carried in the
    // message, which is the first 20 characters of the sender's.
    auto receiver = Scene(2, QStringLiteral("FFFF - EEEE - DDDD"));
    TPublicMail& in = receiver->mail;
    MailOptions receiving;
    receiving.DecryptMessages = true;
    const ReceiveOutcome received = in.ReceiveMail(receiving);
    EXPECT_TRUE(received.error.isEmpty()) << received.error.toStdString();
    EXPECT_EQ(received.stored, 1);
    ASSERT_EQ(in.ReceiveMessages.Count(), 1);
    const MailRecord& record = in.ReceiveMessages.At(0);
    // DecryptMessages turns the body back into the original text and marks the record as decoded.
    EXPECT_EQ(record.Body, text);
    EXPECT_EQ(record.Note, kMarkDecoding);
    EXPECT_EQ(record.SenderID, out.SenderID.left(20));
    EXPECT_EQ(record.Sender, QStringLiteral("user1@vantry.test"));
    EXPECT_EQ(record.Subject, QStringLiteral("Bericht"));
    // Each received message gets a folder named by its MessageID under the received folder,
    // holding its attachments, including the non-ASCII name.
    EXPECT_EQ(record.Path, in.ReceivedFolder() + QLatin1Char('/') + record.MessageID);
    EXPECT_EQ(ReadAll(record.Path + QStringLiteral("/one.bin")), firstBytes);
    EXPECT_EQ(ReadAll(record.Path + QString::fromUtf16(u"/zw\u00f6i.txt")), QByteArray("two\n"));

    // The second run finds the message stored already.
    const ReceiveOutcome again = in.ReceiveMail(receiving);
    // examined counts the messages seen on the server, while stored counts only new ones. So this
    // run gives 1 and 0, and the mailbox still holds its one file.
    EXPECT_EQ(again.examined, 1);
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(in.ReceiveMessages.Count(), 1);
    EXPECT_EQ(servers.Messages(2).size(), 1);

    // Closed and opened again, the store still knows it.
    ASSERT_TRUE(in.CloseMailDatabase());
    in.InitMailDatabase();
    // The reopened store already holds the message, so nothing new is stored and the decoded body
    // has been kept.
    EXPECT_EQ(in.ReceiveMail(receiving).stored, 0);
    EXPECT_EQ(in.ReceiveMessages.At(0).Body, text);
}

TEST_F(MailServerTest, DeleteFromServerTakesOnlyMarkedMessagesAndUnmarkedOnesAreNeverStored)
{
    const QByteArray unmarked
        = "From: a@vantry.test\r\nTo: user2@vantry.test\r\nSubject: plain\r\n"
          "Message-ID: <plain1@vantry.test>\r\nReferences: <x@y> Vantry - LE\r\n\r\nhello\r\n";
    // This message's References line lacks the marker form that MarkedMessage uses.
    servers.Drop(2, unmarked);
    auto receiver = Scene(2);
    TPublicMail& in = receiver->mail;
    MailOptions options;
    options.DeleteFromServer = true;
    options.DecryptMessages = true;
    // An unmarked message is examined but neither stored nor deleted, even with DeleteFromServer
    // on.
    ReceiveOutcome outcome = in.ReceiveMail(options);
    EXPECT_EQ(outcome.examined, 1);
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_EQ(outcome.markedForDeletion, 0);
    EXPECT_EQ(servers.Messages(2).size(), 1);

    servers.Drop(2, MarkedMessage("m1", "first"));
    servers.Drop(2, MarkedMessage("m2", "second"));
    // Only the two marked messages are stored and marked for deletion, so the unmarked one is the
    // single file left.
    outcome = in.ReceiveMail(options);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.stored, 2);
    EXPECT_EQ(outcome.markedForDeletion, 2);
    ASSERT_EQ(servers.Messages(2).size(), 1);
    EXPECT_EQ(ReadAll(servers.Messages(2).at(0)), unmarked);
    ASSERT_EQ(in.ReceiveMessages.Count(), 2);
    // A stored identifier that begins with a new one, in any case, counts as stored.
    servers.Drop(2, MarkedMessage("M", "third"));
    // "M" is a prefix of the stored "m1" when case is ignored, so nothing is stored. A message
    // that is not stored is not deleted either, which leaves two files.
    outcome = in.ReceiveMail(options);
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_EQ(servers.Messages(2).size(), 2);
}

TEST_F(MailServerTest, AWrongPasswordOrAnUntrustedCertificateFailsAndStoresNothing)
{
    servers.Drop(2, MarkedMessage("waiting", "text"));
    // Each case breaks one thing and keeps the other valid.
    const struct {
        const char* name;
        QString password;
        QString caFile;
    } cases[] = {
        { "wrong password", QStringLiteral("not-the-password"), servers.Fact("ca_file") },
        { "untrusted certificate", servers.Account(2).password, servers.Fact("other_ca_file") },
    };
    for (const auto& c : cases) {
        auto scene = Scene(2);
        scene->account.password = c.password;
        scene->mail.Settings.ExtraCAFile = c.caFile;
        TPublicMail& mail = scene->mail;
        // The connection check is expected to pass with a wrong password and to fail only for the
        // untrusted certificate.
        const bool trusted = c.caFile == servers.Fact("ca_file");
        EXPECT_EQ(mail.TestPublicMail(), trusted) << c.name;

        mail.SMTPEdit = QStringLiteral("text");
        MailOptions options;
        options.AddMessageToList = false;
        // AddMessageToList is off and the subject is empty. Sending fails in both cases and no
        // sent record is kept.
        const SendOutcome sent = mail.SendMessage(QStringLiteral("user1@vantry.test"), QString(), options);
        EXPECT_EQ(sent.status, SendStatus::Failed) << c.name;
        ASSERT_TRUE(sent.message.startsWith(QStringLiteral("ERROR SENDING!"))) << c.name;
        // The message is "ERROR SENDING!" (14 characters), the error, "\n\r" and the error again,
        // so the error length is (size − 16) / 2. For example, a 5-character error gives size 26,
        // and (26 − 14 − 2) / 2 = 5.
        const QString error = sent.message.mid(14, (sent.message.size() - 14 - 2) / 2);
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(sent.message, QStringLiteral("ERROR SENDING!") + error + QStringLiteral("\n\r") + error)
            << c.name;
        // Neither the send error nor the receive error may contain the password used.
        EXPECT_FALSE(sent.message.contains(c.password)) << c.name;
        EXPECT_EQ(mail.SendMessages.Count(), 0) << c.name;

        MailOptions receiving;
        receiving.DeleteFromServer = true;
        // A failed login or handshake stops the receive before anything is stored, so
        // DeleteFromServer removes nothing.
        const ReceiveOutcome received = mail.ReceiveMail(receiving);
        EXPECT_FALSE(received.error.isEmpty()) << c.name;
        EXPECT_FALSE(received.error.contains(c.password)) << c.name;
        EXPECT_EQ(received.stored, 0) << c.name;
        EXPECT_EQ(mail.ReceiveMessages.Count(), 0) << c.name;
        ASSERT_TRUE(mail.CloseMailDatabase());
        // After closing, only the store file exists under the received folder; no message folders
        // were created.
        EXPECT_EQ(
            vantry::test::FilesBelow(mail.ReceivedFolder()), QStringList { QStringLiteral("Receive.tvd") });
    }
    // The dropped message is still in user 2's mailbox, and nothing reached user 1.
    EXPECT_EQ(servers.Messages(2).size(), 1);
    EXPECT_EQ(servers.Messages(1).size(), 0);
}

TEST_F(MailServerTest, AConnectionDroppedDuringARetrievalKeepsWhatWasStoredAndDeletesNothing)
{
    // There are three 300 KiB bodies. The first fits within the relay's limit, and the second
    // crosses it partway.
    const QByteArray big(300 * 1024, 'z');
    for (const char* id : { "d1", "d2", "d3" })
        servers.Drop(2, MarkedMessage(id, big));
    QProcess relay;
    // The relay gets the real POP3 port and a limit of 450 × 1024 = 460800 bytes.
    relay.start(servers.Fact("python"),
        { servers.Fact("support") + QStringLiteral("/drop_relay.py"), servers.Fact("pop3_port"),
            QString::number(450 * 1024) });
    // The relay's first output line is the port it listens on. A zero or unreadable port stops the
    // test.
    ASSERT_TRUE(relay.waitForReadyRead(30000));
    const quint16 relayPort = static_cast<quint16>(relay.readLine().trimmed().toUInt());
    ASSERT_NE(relayPort, 0);

    auto receiver = Scene(2);
    TPublicMail& in = receiver->mail;
    in.Settings.POPPort = relayPort;
    MailOptions options;
    options.DeleteFromServer = true;
    // The connection is cut during the second retrieval. d1 is stored, an error is reported and no
    // deletion takes effect, so all three files remain.
    ReceiveOutcome outcome = in.ReceiveMail(options);
    relay.closeWriteChannel();
    relay.waitForFinished(30000);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(outcome.stored, 1) << outcome.error.toStdString();
    ASSERT_EQ(in.ReceiveMessages.Count(), 1);
    EXPECT_EQ(in.ReceiveMessages.At(0).MessageID, QStringLiteral("d1"));
    EXPECT_EQ(servers.Messages(2).size(), 3);

    // Straight to the server, the rest arrives and is deleted; the one stored
    // before stays on the server, as stored messages are not looked at again.
    in.Settings.POPPort = servers.Pop3Port();
    // d2 and d3 are now stored as the second and third records and deleted from the server.
    outcome = in.ReceiveMail(options);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.stored, 2);
    EXPECT_EQ(in.ReceiveMessages.Count(), 3);
    // The body keeps the 300 KiB of 'z' and ends in a single line feed, which comes from the
    // trailing CRLF of the raw message.
    EXPECT_EQ(in.ReceiveMessages.At(2).Body, QString::fromLatin1(big) + QLatin1Char('\n'));
    ASSERT_EQ(servers.Messages(2).size(), 1);
    EXPECT_TRUE(ReadAll(servers.Messages(2).at(0)).contains("<d1@drop.vantry.test>"));
}

TEST_F(MailServerTest, HostileMessagesInTheMailboxNeverWriteOutsideTheirFolder)
{
    const QByteArray multipart = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n";
    // The four messages are: an attachment whose name climbs out with ../, a hand-built message
    // with Message-ID ../x, a 1 MiB header line, and invalid base64 with an unclosed boundary
    // under two Content-Type headers.
    const QByteArray hostile[] = {
        MarkedMessage("h1",
            "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
            "filename=\"../../evil\"\r\n\r\nEVIL\r\n--b--",
            multipart),
        "From: x@y.z\r\nMessage-ID: <../x@y>\r\nReferences: K >> Vantry - LE message ...\r\n\r\nup\r\n",
        MarkedMessage("h3", "text", "X-Long: " + QByteArray(1 << 20, 'a') + "\r\n"),
        MarkedMessage("h4",
            "--b\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n@@@@\r\n--b",
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\nContent-Type: "
            "text/html\r\n"),
    };
    for (const QByteArray& message : hostile)
        servers.Drop(2, message);
    auto receiver = Scene(2);
    TPublicMail& in = receiver->mail;
    MailOptions options;
    options.DeleteFromServer = true;
    const ReceiveOutcome outcome = in.ReceiveMail(options);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // All four are stored without error and, with DeleteFromServer set, removed from the server.
    EXPECT_EQ(outcome.stored, 4);
    ASSERT_TRUE(in.CloseMailDatabase());
    for (const QString& file : vantry::test::FilesBelow(receiver->base.path())) {
        // The allowed files are the two stores, or a file exactly one folder below Receive: four
        // slashes, as in .../Receive/h1/evil.
        const bool store
            = file == u"Documents/Tolvex/Send/Send.tvd" || file == u"Documents/Tolvex/Receive/Receive.tvd";
        const bool attachment = file.startsWith(QStringLiteral("Documents/Tolvex/Receive/"))
            && file.count(QLatin1Char('/')) == 4;
        EXPECT_TRUE(store || attachment) << file.toStdString();
    }
    // The attachment keeps only the last part of its name and lands inside its message's folder.
    EXPECT_EQ(ReadAll(in.ReceivedFolder() + QStringLiteral("/h1/evil")), QByteArray("EVIL"));
    EXPECT_EQ(servers.Messages(2).size(), 0);
}

TEST_F(MailServerTest, ACancelledReceiveEndsAfterTheCurrentMessageAndClosesTheSessionProperly)
{
    for (const char* id : { "c1", "c2", "c3", "c4" })
        servers.Drop(2, MarkedMessage(id, id));
    auto receiver = Scene(2);
    // ReceiveMail reads this flag, and the progress callback sets it once two messages are done.
    MailCancelFlag cancel { false };
    MailOptions options;
    options.DeleteFromServer = true;
    // The callback gets the number done and the total, which is 4 on every call.
    const ReceiveOutcome outcome = receiver->mail.ReceiveMail(options, &cancel, [&](int done, int total) {
        EXPECT_EQ(total, 4);
        if (done == 2)
            cancel = true;
    });
    // The receive reports that it was cancelled, with the two finished messages stored.
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.stored, 2);
    // The deletions of the stored two took effect: the session ended with QUIT.
    EXPECT_EQ(servers.Messages(2).size(), 2);
}

TEST_F(MailServerTest, TheRunnerSendsAndReceivesOffTheCallersThreadAndReportsBack)
{
    auto sender = Scene(1);
    // MailRunner runs each operation on the given module and reports it by a signal.
    // QSignalSpy::wait keeps the event loop running until the signal arrives.
    MailRunner sending(sender->mail);
    QSignalSpy tested(&sending, &MailRunner::TestFinished);
    ASSERT_TRUE(sending.StartTest());
    EXPECT_FALSE(sending.StartTest()); // one operation at a time
    ASSERT_TRUE(tested.wait(60000));
    // The first signal argument is the result of the connection check.
    EXPECT_TRUE(tested.at(0).at(0).toBool());

    sender->mail.SMTPEdit = QStringLiteral("through the runner");
    QSignalSpy sent(&sending, &MailRunner::SendFinished);
    // The call returns true once the send has started, and the outcome arrives as a SendOutcome in
    // the signal.
    ASSERT_TRUE(sending.StartSend(QStringLiteral("user2@vantry.test"), QString(), MailOptions {}));
    ASSERT_TRUE(sent.wait(60000));
    EXPECT_EQ(sent.at(0).at(0).value<SendOutcome>().status, SendStatus::Sent);
    ASSERT_TRUE(servers.WaitForMessages(2, 1));

    auto receiver = Scene(2);
    MailRunner receiving(receiver->mail);
    QSignalSpy progress(&receiving, &MailRunner::Progress);
    QSignalSpy received(&receiving, &MailRunner::ReceiveFinished);
    ASSERT_TRUE(receiving.StartReceive(MailOptions {}));
    ASSERT_TRUE(received.wait(60000));
    EXPECT_EQ(received.at(0).at(0).value<ReceiveOutcome>().stored, 1);
    // One received message gives one Progress signal.
    EXPECT_EQ(progress.size(), 1);
    // A message sent with an empty subject is stored under the default subject.
    EXPECT_EQ(receiver->mail.ReceiveMessages.At(0).Subject, TPublicMail::kDefaultSubject);
    EXPECT_EQ(receiver->mail.ReceiveMessages.At(0).Body, QStringLiteral("through the runner"));

    // The system message goes to the account itself.
    QSignalSpy activated(&sending, &MailRunner::ActivateFinished);
    // The second argument of the signal carries the error text that is shown when activation
    // fails.
    ASSERT_TRUE(sending.StartActivate());
    ASSERT_TRUE(activated.wait(60000));
    EXPECT_TRUE(activated.at(0).at(0).toBool()) << activated.at(0).at(1).toString().toStdString();
    ASSERT_TRUE(servers.WaitForMessages(1, 1));
    // The raw file is searched for the fixed subject and body text of the system message.
    const QByteArray system = ReadAll(servers.Messages(1).at(0));
    EXPECT_TRUE(system.contains("Subject: Vantry system message ...")) << system.toStdString();
    EXPECT_TRUE(system.contains("System Message > Enabled file sharing system.")) << system.toStdString();
}

} // namespace
