/*
 * Checks that the mail server settings and the service mail settings are read from and written to
 * one settings file. Loading never creates the file and falls back to a default for each missing
 * or unusable value. Saving adds a [Mail] section and keeps the lines already in the file. A save
 * that cannot write throws std::runtime_error. In each test, both loaders and both savers work on
 * the same path.
 */
#include "core/mail/mail_server_settings.h"
#include "mail_test_support.h"

using namespace vantry::core;
using vantry::test::ReadAll;
using vantry::test::WriteAll;

namespace {

TEST(MailServerSettingsTest, MissingFileGivesTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantry.ini"));
    // Loading only reads. The check at the end shows the file is still absent afterwards.
    const MailServerSettings servers = LoadMailServerSettings(path);
    // A default-built struct is the reference for the host names, so the test does not fix them;
    // only the ports are fixed, at 587 and 995.
    const MailServerSettings defaults;
    EXPECT_EQ(servers.SMTPServer, defaults.SMTPServer);
    EXPECT_EQ(servers.SMTPPort, 587);
    EXPECT_EQ(servers.POPServer, defaults.POPServer);
    EXPECT_EQ(servers.POPPort, 995);
    EXPECT_TRUE(servers.ExtraCAFile.isEmpty());
    EXPECT_TRUE(servers.SystemRecipient.isEmpty());
    const ServiceMailSettings service = LoadServiceMailSettings(path);
    EXPECT_TRUE(service.ServiceAddress.isEmpty());
    // The service account has its own built-in SMTP host and port, separate from the SMTPServer
    // default.
    EXPECT_EQ(service.ServiceSMTPServer, QStringLiteral("smtp-mail.outlook.com"));
    EXPECT_EQ(service.ServiceSMTPPort, 587);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(MailServerSettingsTest, SavedValuesComeBackAndOtherLinesStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantry.ini"));
    // The CRLF line ends match what the saver writes, so this whole prefix can be compared byte
    // for byte after both saves.
    const QByteArray before = "[PUBLIC MAIL]\r\nOutlook address=me@outlook.com\r\n";
    WriteAll(path, before);

    MailServerSettings servers;
    servers.SMTPServer = QStringLiteral("127.0.0.1");
    servers.SMTPPort = 2525;
    servers.POPServer = QStringLiteral("localhost");
    servers.POPPort = 9950;
    // A path that contains a space must come back unchanged.
    servers.ExtraCAFile = QStringLiteral("/tmp/ca dir/ca.pem");
    servers.SystemRecipient = QStringLiteral("service@vantry.test");
    SaveMailServerSettings(path, servers);
    ServiceMailSettings service;
    service.ServiceAddress = QStringLiteral("debug@vantry.test");
    service.ServiceSMTPServer = QStringLiteral("mail.vantry.test");
    service.ServiceSMTPPort = 465;
    // Both savers write to the same file, and the second must keep what the first wrote, as the
    // loads below show.
    SaveServiceMailSettings(path, service);

    const MailServerSettings read = LoadMailServerSettings(path);
    EXPECT_EQ(read.SMTPServer, servers.SMTPServer);
    EXPECT_EQ(read.SMTPPort, 2525);
    EXPECT_EQ(read.POPServer, servers.POPServer);
    EXPECT_EQ(read.POPPort, 9950);
    EXPECT_EQ(read.ExtraCAFile, servers.ExtraCAFile);
    EXPECT_EQ(read.SystemRecipient, servers.SystemRecipient);
    const ServiceMailSettings readService = LoadServiceMailSettings(path);
    EXPECT_EQ(readService.ServiceAddress, service.ServiceAddress);
    EXPECT_EQ(readService.ServiceSMTPServer, service.ServiceSMTPServer);
    EXPECT_EQ(readService.ServiceSMTPPort, 465);

    const QByteArray after = ReadAll(path);
    // The existing lines stay in place at the start, and the new section comes after them.
    EXPECT_TRUE(after.startsWith(before)) << after.toStdString();
    // Keys are written with CRLF ends, with SMTPPort directly after SMTPServer under the section
    // header.
    EXPECT_TRUE(after.contains("[Mail]\r\nSMTPServer=127.0.0.1\r\nSMTPPort=2525\r\n")) << after.toStdString();
    // Nothing of the service account's password exists to be written.
    EXPECT_FALSE(after.contains("assword"));
}

TEST(MailServerSettingsTest, PortThatIsNotOneGivesTheDefault)
{
    struct Case {
        const char* text;
        quint16 smtp;
    };
    // Only 1 to 65535 counts as a port. Zero, values past 16 bits, negatives, words and empty text
    // all fall back to the default.
    const Case cases[] = {
        { "2525", 2525 },
        { "65535", 65535 },
        { "0", 587 },
        { "65536", 587 },
        { "-25", 587 },
        { "smtp", 587 },
        { "", 587 },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantry.ini"));
        // The same text goes into all three port keys, so one table tests every port parser.
        WriteAll(path,
            QByteArray("[Mail]\r\nSMTPPort=") + c.text + "\r\nPOPPort=" + c.text
                + "\r\nServiceSMTPPort=" + c.text + "\r\n");
        // POP falls back to 995 instead of 587. For "0" the expected ports are SMTP 587, POP 995
        // and service 587, while for "2525" all three are 2525.
        const quint16 pop = c.smtp == 587 ? 995 : c.smtp;
        EXPECT_EQ(LoadMailServerSettings(path).SMTPPort, c.smtp) << c.text;
        EXPECT_EQ(LoadMailServerSettings(path).POPPort, pop) << c.text;
        EXPECT_EQ(LoadServiceMailSettings(path).ServiceSMTPPort, c.smtp) << c.text;
    }
}

TEST(MailServerSettingsTest, UnwritableFileThrows)
{
    QTemporaryDir dir;
    // The folder is never created, so opening the file for writing fails.
    const QString path = dir.filePath(QStringLiteral("missing folder/Vantry.ini"));
    // The save reports the failure by throwing and leaves no file behind.
    EXPECT_THROW(SaveMailServerSettings(path, MailServerSettings {}), std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
