/*
 * Tests the local mail stores and the record operations of the mail module, without any server.
 * Each test gets its own base folder from MailScene. InitMailDatabase creates the sent and
 * received folders with their store files and reads them, and CloseMailDatabase writes the
 * in-memory lists back. Beyond that round trip, the tests cover field limits, field order,
 * rejecting unreadable stores, the encode and decode marks, attachment bookkeeping, message
 * identifiers, and the scroll, print and delete paths of the sent list.
 */
#include "core/mail/mail_store_file.h"
#include "core/util/file_utils.h"
#include "mail_test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace vantry::core;
using vantry::test::MailScene;

namespace {

// Builds a record with awkward content in every field: a non-ASCII subject, several recipients, a
// time with milliseconds, and a 17-byte raw message holding a NUL and a 0xFF byte, so the store
// must keep bytes exactly.
MailRecord SampleRecord(const QString& id)
{
    MailRecord record;
    record.MessageID = id;
    record.SenderID = QStringLiteral("SENDERSENDERSENDER12");
    record.Path = QStringLiteral("/x/Tolvex/Receive/") + id;
    record.Sender = QStringLiteral("a@vantry.test");
    record.Recipient = QStringLiteral("b@vantry.test, c@vantry.test");
    record.Subject = QString::fromUtf16(u"Gr\u00fc\u00dfe \u20ac");
    // A shifted body may hold any code unit, lone surrogates included.
    record.Body = QStringLiteral("line one\n") + QChar(0xD800) + QChar(0xFFFF) + QStringLiteral("\n");
    record.MessageDate = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
    record.Message = QByteArray("From: a\r\n\r\n\0\xff body", 17);
    // Length follows the raw message, 17 here.
    record.Length = record.Message.size();
    record.Size = QStringLiteral("17 Byte");
    record.Note = kMarkEncoding;
    return record;
}

// Compares field by field, so a failure names the field that changed.
void ExpectSameRecord(const MailRecord& a, const MailRecord& b)
{
    EXPECT_EQ(a.MessageID, b.MessageID);
    EXPECT_EQ(a.SenderID, b.SenderID);
    EXPECT_EQ(a.Path, b.Path);
    EXPECT_EQ(a.Sender, b.Sender);
    EXPECT_EQ(a.Recipient, b.Recipient);
    EXPECT_EQ(a.Subject, b.Subject);
    EXPECT_EQ(a.Body, b.Body);
    EXPECT_EQ(a.MessageDate, b.MessageDate);
    EXPECT_EQ(a.Length, b.Length);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Message, b.Message);
    EXPECT_EQ(a.Note, b.Note);
}

TEST(MailStoreTest, InitCreatesFoldersAndEmptyStoresThatCloseFillsAndInitReadsBack)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    // Opening creates both folders and empty store files at fixed paths under the scene's base
    // folder.
    mail.InitMailDatabase();
    EXPECT_TRUE(QFileInfo(mail.SentStorePath()).isFile());
    EXPECT_TRUE(QFileInfo(mail.ReceivedStorePath()).isFile());
    EXPECT_EQ(mail.SentStorePath(), scene.base.path() + QStringLiteral("/Documents/Tolvex/Send/Send.tvd"));
    EXPECT_EQ(mail.ReceivedStorePath(),
        scene.base.path() + QStringLiteral("/Documents/Tolvex/Receive/Receive.tvd"));
    EXPECT_TRUE(mail.SendMessages.IsEmpty());

    mail.SendMessages.Append(SampleRecord(QStringLiteral("SENT1")));
    mail.ReceiveMessages.Append(SampleRecord(QStringLiteral("RECV1")));
    mail.ReceiveMessages.Append(SampleRecord(QStringLiteral("RECV2")));
    // Fields that are too long are cut when stored: a 120-character identifier comes back as 100
    // characters, and a 30-character SenderID as 20.
    MailRecord tooLong = SampleRecord(QString(120, QLatin1Char('I')));
    tooLong.SenderID = QString(30, QLatin1Char('S'));
    mail.ReceiveMessages.Append(tooLong);
    // Closing writes both lists and leaves them closed until the next InitMailDatabase.
    ASSERT_TRUE(mail.CloseMailDatabase());
    EXPECT_FALSE(mail.SendMessages.IsOpen());

    mail.InitMailDatabase();
    ASSERT_EQ(mail.SendMessages.Count(), 1);
    ASSERT_EQ(mail.ReceiveMessages.Count(), 3);
    ExpectSameRecord(mail.SendMessages.At(0), SampleRecord(QStringLiteral("SENT1")));
    ExpectSameRecord(mail.ReceiveMessages.At(1), SampleRecord(QStringLiteral("RECV2")));
    EXPECT_EQ(mail.ReceiveMessages.At(2).MessageID, QString(100, QLatin1Char('I')));
    EXPECT_EQ(mail.ReceiveMessages.At(2).SenderID, QString(20, QLatin1Char('S')));
    // The received store keeps Note before Message, the sent store after it.
    EXPECT_NO_THROW(
        ReadMailStore(mail.ReceivedStorePath(), QStringLiteral("ReceiveMessages"), ReceiveMessagesFields()));
    // Reading with the sent field order fails with MailStoreError rather than returning misread
    // records.
    EXPECT_THROW(
        ReadMailStore(mail.ReceivedStorePath(), QStringLiteral("ReceiveMessages"), SendMessagesFields()),
        MailStoreError);
}

TEST(MailStoreTest, ClosingAfterTheSentFolderWasRemovedWritesTheCurrentList)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    mail.SendMessages.Append(SampleRecord(QStringLiteral("OLD")));
    ASSERT_TRUE(mail.CloseMailDatabase());
    mail.InitMailDatabase();
    mail.SendMessages.Clear();
    // The sent folder is removed while the store is open. Closing still writes, which recreates
    // the path, and it writes the cleared list, not the old record.
    ASSERT_TRUE(QDir(mail.SentFolder()).removeRecursively());
    ASSERT_TRUE(mail.CloseMailDatabase());
    EXPECT_TRUE(
        ReadMailStore(mail.SentStorePath(), QStringLiteral("SendMessages"), SendMessagesFields()).empty());
}

TEST(MailStoreTest, AStoreThatIsNoStoreStopsOpeningAndIsLeftAsItWas)
{
    // Both a file with text in it and an empty file fail to open as a store.
    const QByteArray garbage[] = { QByteArray("not a database"), QByteArray() };
    for (const QByteArray& content : garbage) {
        MailScene scene;
        TPublicMail& mail = scene.mail;
        mail.InitMailDatabase();
        mail.CloseMailDatabase();
        vantry::test::WriteAll(mail.ReceivedStorePath(), content);
        // Opening throws, and the bad file is neither overwritten nor removed.
        EXPECT_THROW(mail.InitMailDatabase(), MailStoreError);
        EXPECT_EQ(vantry::test::ReadAll(mail.ReceivedStorePath()), content);
    }
}

TEST(MailStoreTest, MarksRefuseARepeatedTransformAndFollowTheLastOne)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    MailRecord record = SampleRecord(QStringLiteral("ID"));
    record.SenderID = QStringLiteral("ABC");
    record.Body = QStringLiteral("aaaa\nbb");
    record.Note = kMarkNone;
    mail.ReceiveMessages.Append(record);

    // This is the encoded form with key ABC, used at the end to show that shifting really changes
    // this body.
    const QString encoded = TPublicMail::ShiftLines(record.Body, QStringLiteral("ABC"), false);
    // A transform call is refused, returning false and leaving the body as it is, when the mark
    // already names that transform. Otherwise it shifts the body, so a decode followed by an
    // encode gives back the original text.
    const struct {
        bool encode;
        bool changes;
        QString mark;
        QString body;
    } steps[] = {
        { false, true, kMarkDecoding, TPublicMail::ShiftLines(record.Body, QStringLiteral("ABC"), true) },
        { false, false, kMarkDecoding, TPublicMail::ShiftLines(record.Body, QStringLiteral("ABC"), true) },
        { true, true, kMarkEncoding, record.Body },
        { true, false, kMarkEncoding, record.Body },
        { true, false, kMarkEncoding, record.Body },
        { false, true, kMarkDecoding, TPublicMail::ShiftLines(record.Body, QStringLiteral("ABC"), true) },
        { true, true, kMarkEncoding, record.Body },
    };
    int step = 0;
    for (const auto& s : steps) {
        EXPECT_EQ(s.encode ? mail.EncodingReceiveMessage() : mail.DecodingReceiveMessage(), s.changes)
            << step;
        EXPECT_EQ(mail.ReceiveMessages.Current()->Note, s.mark) << step;
        EXPECT_EQ(mail.ReceiveMessages.Current()->Body, s.body) << step;
        ++step;
    }
    // Starting from the encoded mark, a decode and then an encode land on the original body again.
    EXPECT_TRUE(mail.DecodingReceiveMessage());
    EXPECT_TRUE(mail.EncodingReceiveMessage());
    EXPECT_EQ(mail.ReceiveMessages.Current()->Body, record.Body);
    // The shift with key ABC is not the identity for this body, so the body checks above do test
    // something.
    EXPECT_NE(encoded, record.Body);
}

TEST(MailStoreTest, EmptyKeyStillSetsTheMarkAndAnEmptyIdentifierNone)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    MailRecord record = SampleRecord(QStringLiteral("ID"));
    record.SenderID.clear();
    record.Note = kMarkNone;
    mail.SendMessages.Append(record);
    // With an empty SenderID, decoding still reports success and sets the mark, but the body stays
    // as it was.
    EXPECT_TRUE(mail.DecodingSentRecord());
    EXPECT_EQ(mail.SendMessages.Current()->Note, kMarkDecoding);
    EXPECT_EQ(mail.SendMessages.Current()->Body, record.Body);

    // With an empty MessageID and key K, the body is shifted but the mark stays none.
    record.MessageID.clear();
    record.SenderID = QStringLiteral("K");
    mail.SendMessages.Append(record);
    EXPECT_TRUE(mail.DecodingSentRecord());
    EXPECT_EQ(mail.SendMessages.Current()->Note, kMarkNone);
    EXPECT_NE(mail.SendMessages.Current()->Body, record.Body);
}

TEST(MailStoreTest, AttachingTheSameFileTwiceKeepsOneRecordAndNumberingContinues)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    const QString a = scene.base.path() + QStringLiteral("/a.txt");
    const QString b = scene.base.path() + QStringLiteral("/b.pdf");
    vantry::test::WriteAll(a, QByteArray(2000, 'a'));
    vantry::test::WriteAll(b, "b");
    // Passing the same file twice in one call gives one record. A later call that includes it
    // again adds only the new file, which is numbered 2.
    mail.AttachSelectedFile({ a, a });
    mail.AttachSelectedFile({ b, a });
    ASSERT_EQ(mail.Attachments.size(), 2u);
    EXPECT_EQ(mail.Attachments[0].No, 1);
    EXPECT_EQ(mail.Attachments[1].No, 2);
    EXPECT_EQ(mail.Attachments[1].FileName, b);
    // Path is the file's folder with a trailing slash, and FileName is the full path as given.
    EXPECT_EQ(mail.Attachments[1].Path, scene.base.path() + QLatin1Char('/'));
    EXPECT_EQ(mail.Attachments[0].FileSize, FileSizeText(a));
    EXPECT_EQ(mail.Attachments[1].FileType, FileTypeName(b));
    // FileTime ends in " ms", and FileDate is 10 characters long.
    EXPECT_TRUE(mail.Attachments[0].FileTime.endsWith(QStringLiteral(" ms")));
    EXPECT_EQ(mail.Attachments[0].FileDate.size(), 10);
}

TEST(MailStoreTest, IdentifiersAreSixBitTextsOfTheClockAndNeverRepeat)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    QStringList ids;
    for (int i = 0; i < 50; ++i)
        ids << mail.NewMessageID();
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 50);
    // Each identifier decodes to 20 characters starting with TVM. 20 characters of 8 bits make 160
    // bits, which take 27 six-bit characters.
    EXPECT_EQ(ids.last().size(), 27);
    const QString text = DecodeSixBit(ids.last());
    EXPECT_TRUE(text.startsWith(QStringLiteral("TVM"))) << text.toStdString();
    EXPECT_EQ(text.size(), 20);

    // SenderID is the six-bit encoding of a fixed 15-character text.
    mail.MakeSenderID();
    EXPECT_EQ(mail.SenderID, EncodeSixBit(QStringLiteral("1A2BTolvex3C4D ")));
}

} // namespace

namespace {

TEST(MailStoreTest, ScrollingDecodesOnlyWhenAskedAndIdleAndDeletingRemovesFolderAndList)
{
    MailScene scene;
    TPublicMail& mail = scene.mail;
    mail.InitMailDatabase();
    MailRecord record = SampleRecord(QStringLiteral("S1"));
    record.Note = kMarkNone;
    record.Path = mail.SentFolder() + QStringLiteral("/S1");
    mail.SendMessages.Append(record);
    // An empty identifier would name the folder of all messages: it matches none.
    EXPECT_FALSE(mail.SendMessages.FindIdPrefix(QString()).has_value());
    // The prefix search ignores case, so "s" finds S1 at index 0.
    EXPECT_EQ(mail.SendMessages.FindIdPrefix(QStringLiteral("s")), 0);
    // Scrolling decodes only when decryption is asked for and no operation is running, so the
    // first two cases leave the mark at none.
    const struct {
        bool decrypt;
        bool running;
        QString mark;
    } cases[] = { { false, false, kMarkNone }, { true, true, kMarkNone }, { true, false, kMarkDecoding } };
    for (const auto& c : cases) {
        // The result is false while the record's folder does not exist, and true once it does.
        EXPECT_FALSE(mail.SendMessagesAfterScroll(c.decrypt, c.running));
        EXPECT_EQ(mail.SendMessages.Current()->Note, c.mark);
    }
    ASSERT_TRUE(QDir().mkpath(record.Path));
    EXPECT_TRUE(mail.SendMessagesAfterScroll(false, false));

    // PreparePrint builds a one-record print list from the given body text and the record's other
    // fields, such as its subject.
    mail.PreparePrint(*mail.SendMessages.Current(), QStringLiteral("shown"));
    ASSERT_EQ(mail.PrintMessage.Count(), 1);
    EXPECT_EQ(mail.PrintMessage.At(0).Body, QStringLiteral("shown"));
    EXPECT_EQ(mail.PrintMessage.At(0).Subject, record.Subject);

    // Deleting the sent list clears it and removes the whole sent folder, but leaves the received
    // side alone.
    mail.DeleteSentList();
    EXPECT_TRUE(mail.SendMessages.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(mail.SentFolder()));
    EXPECT_TRUE(QFileInfo::exists(mail.ReceivedStorePath()));
    // Closing afterwards recreates the sent store file.
    ASSERT_TRUE(mail.CloseMailDatabase());
    EXPECT_TRUE(QFileInfo(mail.SentStorePath()).isFile());
}

} // namespace
