/*
 * Test helpers for the tests that talk to local mail servers started by the fixture. MailServers
 * reads the fixture's key=value facts from servers.env, in the folder named by
 * VANTRY_MAIL_SERVERS. Ports, accounts, maildir paths and script locations are all derived from
 * those facts. With these helpers a test can point a mail module at the servers, drop raw messages
 * straight into a user's maildir, wait for or inspect delivered files, and run support scripts.
 * MarkedMessage builds a raw message in the form that the receiver stores.
 */
#pragma once

#include "mail_test_support.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace vantry::test {

// The loopback servers the test fixture started, from its servers.env.
struct MailServers {
    // Raw facts, keyed as in the file. Every accessor below reads from here, and a missing key
    // yields an empty string.
    QMap<QString, QString> facts;

    static MailServers Load()
    {
        MailServers servers;
        const QString folder = qEnvironmentVariable("VANTRY_MAIL_SERVERS");
        const QByteArray env = ReadAll(folder + QStringLiteral("/servers.env"));
        // Lines are split on '\n' only and cut at the first '='. A line with no '=' or with an
        // empty key is skipped, and a later duplicate key replaces the earlier value.
        for (const QByteArray& line : env.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                servers.facts.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return servers;
    }

    // Only the SMTP port is checked. A file that could not be read leaves the map empty, so the
    // servers count as not ready.
    bool Ready() const { return facts.contains(QStringLiteral("smtp_port")); }
    QString Fact(const char* key) const { return facts.value(QString::fromLatin1(key)); }
    // toUInt gives 0 for a missing or non-numeric fact, so the port is then 0.
    quint16 SmtpPort() const { return static_cast<quint16>(Fact("smtp_port").toUInt()); }
    quint16 Pop3Port() const { return static_cast<quint16>(Fact("pop3_port").toUInt()); }
    core::MailAccount Account(int user) const
    {
        // Accounts are numbered from 1: the first field comes from userN and the password from
        // passwordN. An unknown number gives empty values.
        return { facts.value(QStringLiteral("user%1").arg(user)),
            facts.value(QStringLiteral("password%1").arg(user)) };
    }
    QString Maildir(int user) const
    {
        return Fact("maildir_root") + QStringLiteral("/user%1/Maildir").arg(user);
    }

    void PointAt(core::TPublicMail& mail) const
    {
        // SMTP is given as the numeric loopback address and POP as localhost. ExtraCAFile names
        // the fixture's CA file, which the certificate test relies on to be trusted.
        mail.Settings.SMTPServer = QStringLiteral("127.0.0.1");
        mail.Settings.SMTPPort = SmtpPort();
        mail.Settings.POPServer = QStringLiteral("localhost");
        mail.Settings.POPPort = Pop3Port();
        mail.Settings.ExtraCAFile = Fact("ca_file");
    }

    // The message files of the mailbox, delivered or seen.
    QStringList Messages(int user) const
    {
        QStringList files;
        // Delivered mail sits in new until a client has seen it and then moves to cur. Both are
        // listed; tmp is not.
        for (const char* sub : { "/new", "/cur" }) {
            const QDir dir(Maildir(user) + QLatin1String(sub));
            for (const QString& name : dir.entryList(QDir::Files))
                files << dir.filePath(name);
        }
        // Sorting by full path puts new before cur, and within a folder orders dropped files by
        // name, which follows the drop order.
        files.sort();
        return files;
    }

    // Delivery runs behind the SMTP answer: waits for the mailbox to hold `count`.
    bool WaitForMessages(int user, int count) const
    {
        // Polls every 10 ms for up to 30 s.
        QDeadlineTimer deadline(30000);
        while (Messages(user).size() < count && !deadline.hasExpired())
            QThread::msleep(10);
        // This is an exact match, so a mailbox holding more than count also fails.
        return Messages(user).size() == count;
    }

    void EmptyMailbox(int user) const
    {
        // Failed removals are ignored.
        for (const QString& file : Messages(user))
            QFile::remove(file);
    }

    // Places a message straight into the mailbox, as delivery would.
    void Drop(int user, const QByteArray& message) const
    {
        // The server numbers new messages in the order of their names.
        static int dropped = 0;
        // Names are <milliseconds>.<counter>.test with the counter padded to six digits, so the
        // first drop ends in .000001.test. The counter is shared by every drop in the process, so
        // two drops in the same millisecond still differ and keep their order.
        const QString name = QStringLiteral("%1.%2.test")
                                 .arg(QDateTime::currentMSecsSinceEpoch())
                                 .arg(++dropped, 6, 10, QLatin1Char('0'));
        const QString temporary = Maildir(user) + QStringLiteral("/tmp/") + name;
        // The message is written to tmp first and then moved into new, as maildir delivery does,
        // so the server never lists a half-written file.
        WriteAll(temporary, message);
        // The file is handed to the fixture's mail user so the server can move and delete it. A
        // failed ASSERT here returns from Drop only, not from the test.
        const uid_t owner = static_cast<uid_t>(Fact("mail_uid").toUInt());
        ASSERT_EQ(::chown(QFile::encodeName(temporary).constData(), owner, owner), 0);
        ASSERT_TRUE(QFile::rename(temporary, Maildir(user) + QStringLiteral("/new/") + name));
    }

    // Runs one of the support scripts with the Python that started the servers.
    QByteArray RunScript(const QString& script, const QStringList& arguments, int* exitCode = nullptr) const
    {
        QProcess process;
        // The script path is the support folder plus the script name, with the arguments after it.
        process.start(
            Fact("python"), QStringList { Fact("support") + QLatin1Char('/') + script } + arguments);
        process.waitForFinished(60000);
        // A process that did not end normally reports -1 instead of an exit code.
        if (exitCode != nullptr)
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        const QByteArray errors = process.readAllStandardError();
        // Anything on standard error counts as a test failure, whatever the exit code. Only
        // standard output is returned.
        if (!errors.isEmpty())
            ADD_FAILURE() << script.toStdString() << ": " << errors.toStdString();
        return process.readAllStandardOutput();
    }
};

// Builds a CRLF message from other@ to user2@ with Message-ID <id@...>. Its References line has
// the marker form that ReceiveMail stores, and the receiver keeps the id part as MessageID.
// extraHeaders must end in CRLF, since they go before the blank line, and the body gets one
// trailing CRLF.
inline QByteArray MarkedMessage(
    const QByteArray& id, const QByteArray& text, const QByteArray& extraHeaders = {})
{
    return "From: other@vantry.test\r\nTo: user2@vantry.test\r\nSubject: dropped " + id + "\r\nMessage-ID: <"
        + id + "@drop.vantry.test>\r\nReferences: KEYKEY >> Vantry - LE message ...\r\n" + extraHeaders
        + "\r\n" + text + "\r\n";
}

} // namespace vantry::test
