/*
 * Tests the update check end to end against local HTTPS servers, and also the version parsing,
 * comparison and settings helpers it uses. Once per suite, the fixture has the openssl tool create
 * two throwaway certificate authorities, each signing a localhost server certificate. It writes
 * answer files into a www folder and starts one Python HTTPS server per authority. Each server
 * prints its port, which the fixture keeps as a process property for Address. Check starts an
 * UpdateCheck, waits for its single Finished signal and returns the result, and each case uses a
 * fresh UpdateCheck.
 */
#include "core/info/update_check.h"
#include "core/info/welcome_flag.h"
#include "support/qt_app.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantry::core;
using namespace std::chrono_literals;

namespace {

// An HTTPS file server on a free loopback port, quiet, telling its port on its
// first line.
const char kServerScript[] = R"(import http.server, ssl, sys
root, cert, key = sys.argv[1:4]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)
    def log_message(self, *args):
        pass
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// Runs openssl in folder and fails the current test if it takes over 60 seconds or exits nonzero.
// Merged channels put stdout and stderr together into the failure message. An ASSERT here returns
// only from this helper, so callers continue after a failure.
void Run(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

// Replaces any existing file at path with bytes; the file is closed when the QFile leaves scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A CA named name signs a certificate for localhost: name.pem, name-server.pem and
// name-server.key in folder.
void MakeAuthority(const QString& folder, const QString& name)
{
    // Shared request options: a new P-256 EC key, written without a passphrase because of -nodes.
    const QStringList ecKey = { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    // Self-signed CA certificate name.pem and its key name.key, valid for two days.
    Run(folder,
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey
            + QStringList { QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=") + name });
    // Server key and signing request with subject CN=localhost.
    Run(folder,
        QStringList { QStringLiteral("req") } + ecKey
            + QStringList { QStringLiteral("-keyout"), name + QStringLiteral("-server.key"),
                QStringLiteral("-out"), name + QStringLiteral("-server.csr"), QStringLiteral("-subj"),
                QStringLiteral("/CN=localhost") });
    // Both the DNS name and the loopback IP are listed, so the certificate matches whichever one a
    // URL uses.
    WriteFile(folder + QStringLiteral("/san.cnf"), "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    // The CA signs the request into name-server.pem; -CAcreateserial creates a serial file when
    // none exists yet.
    Run(folder,
        { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            name + QStringLiteral("-server.csr"), QStringLiteral("-CA"), name + QStringLiteral(".pem"),
            QStringLiteral("-CAkey"), name + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
            QStringLiteral("san.cnf"), QStringLiteral("-out"), name + QStringLiteral("-server.pem") });
}

// Loads every PEM certificate found at path; the list is empty if there are none.
QList<QSslCertificate> Certificates(const QString& path)
{
    return QSslCertificate::fromPath(path);
}

UpdateCheckResult Check(UpdateCheck& check, const QUrl& address, const QString& current)
{
    // The spy is attached before Start, so a Finished emitted during Start itself is still
    // counted.
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    check.Start(address, current);
    // The check's own time limit ends every run; this only guards against a hang.
    EXPECT_TRUE(finished.wait(60000));
    // Exactly one Finished per run; a second emission would fail here.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(check.Running());
    return check.Result();
}

// All tests of the suite share the servers and certificates, held in static members from
// SetUpTestSuite until TearDownTestSuite.
class UpdateCheckServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vantry::test::EnsureCoreApplication();
        // Allocated on the heap so the folder outlives each single test and is removed only at
        // teardown.
        folder_ = new QTemporaryDir;
        const QString dir = folder_->path();
        MakeAuthority(dir, QStringLiteral("trusted"));
        MakeAuthority(dir, QStringLiteral("stranger"));
        QDir(dir).mkdir(QStringLiteral("www"));
        WriteFile(dir + QStringLiteral("/www/newer.txt"), "1.10.0\n");
        // Only the first line is the version, so the CR LF and the notes after it must be ignored.
        WriteFile(dir + QStringLiteral("/www/same.txt"), "1.2\r\nnotes follow\n");
        WriteFile(dir + QStringLiteral("/www/garbage.txt"), "<html>Not a version</html>\n");
        // Four times the check's answer limit, so the check reports the answer as too long.
        WriteFile(dir + QStringLiteral("/www/long.txt"), QByteArray(UpdateCheck::kMaxAnswerBytes * 4, '1'));
        WriteFile(dir + QStringLiteral("/server.py"), kServerScript);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // Without python3 on PATH, setup stops here and both server pointers stay null, which
        // teardown skips.
        ASSERT_FALSE(python.isEmpty());
        trusted_ = StartServer(python, QStringLiteral("trusted"));
        stranger_ = StartServer(python, QStringLiteral("stranger"));
    }

    // Starts server.py with the www folder and the named authority's server certificate and key,
    // then blocks until the script prints its port line or exits. The port is stored as the
    // dynamic property "port".
    static QProcess* StartServer(const QString& python, const QString& name)
    {
        const QString dir = folder_->path();
        auto* server = new QProcess;
        server->start(python,
            { dir + QStringLiteral("/server.py"), dir + QStringLiteral("/www"),
                dir + QLatin1Char('/') + name + QStringLiteral("-server.pem"),
                dir + QLatin1Char('/') + name + QStringLiteral("-server.key") });
        EXPECT_TRUE(server->waitForStarted());
        // Polls in one-second steps. If the process dies first, readLine returns nothing, the port
        // becomes 0, and the check below reports the server's stderr.
        while (!server->canReadLine() && server->state() == QProcess::Running)
            server->waitForReadyRead(1000);
        server->setProperty("port", server->readLine().trimmed().toInt());
        EXPECT_GT(server->property("port").toInt(), 0) << server->readAllStandardError().toStdString();
        return server;
    }

    static void TearDownTestSuite()
    {
        // A null entry means setup stopped before that server was started.
        for (QProcess* server : { trusted_, stranger_ }) {
            if (server == nullptr)
                continue;
            // serve_forever never returns on its own, so the process is killed.
            server->kill();
            server->waitForFinished();
            delete server;
        }
        delete folder_;
    }

    // The host is localhost, the name the server certificate was issued for.
    static QUrl Address(QProcess* server, const QString& file)
    {
        return QUrl(
            QStringLiteral("https://localhost:%1/%2").arg(server->property("port").toInt()).arg(file));
    }

    // Adds only the trusted authority. The stranger authority is never added, so its server stays
    // untrusted even for a trusting check.
    static UpdateCheck& Trusting(UpdateCheck& check)
    {
        check.SetExtraCaCertificates(Certificates(folder_->path() + QStringLiteral("/trusted.pem")));
        return check;
    }

    static inline QTemporaryDir* folder_ = nullptr;
    static inline QProcess* trusted_ = nullptr;
    static inline QProcess* stranger_ = nullptr;
};

TEST_F(UpdateCheckServer, SaysWhetherTheServersVersionIsNewer)
{
    struct Case {
        const char* file;
        const char* current;
        UpdateStatus status;
        const char* latest;
    };
    const Case cases[] = {
        // 1.10 is newer than 1.9: numbers, not letters, are compared.
        { "newer.txt", "1.9.3", UpdateStatus::NewerAvailable, "1.10.0" },
        { "newer.txt", "1.10", UpdateStatus::UpToDate, "1.10.0" },
        { "newer.txt", "2.0.0", UpdateStatus::UpToDate, "1.10.0" },
        { "same.txt", "1.2.0", UpdateStatus::UpToDate, "1.2" },
    };
    // A fresh UpdateCheck for each case, so no state carries over between runs.
    for (const Case& c : cases) {
        UpdateCheck check;
        const UpdateCheckResult result = Check(
            Trusting(check), Address(trusted_, QString::fromLatin1(c.file)), QString::fromLatin1(c.current));
        EXPECT_EQ(result.status, c.status)
            << c.file << " " << c.current << ": " << result.message.toStdString();
        // latestVersion is the server's first line as sent: "1.10.0" even when the running "1.10"
        // counts as equal.
        EXPECT_EQ(result.latestVersion, QString::fromLatin1(c.latest));
    }
}

TEST_F(UpdateCheckServer, FailsWithTheReason)
{
    struct Case {
        QUrl address;
        bool trust;
        const char* reason;
    };
    const Case cases[] = {
        { Address(trusted_, QStringLiteral("garbage.txt")), true, "did not answer with a version number" },
        { Address(trusted_, QStringLiteral("long.txt")), true, "too long" },
        { Address(trusted_, QStringLiteral("missing.txt")), true, "answered 404" },
        // Without the test authority the system's alone do not know the server.
        { Address(trusted_, QStringLiteral("newer.txt")), false, "certificate is not trusted" },
        // Trusting one authority does not make another one's server trusted.
        { Address(stranger_, QStringLiteral("newer.txt")), true, "certificate is not trusted" },
        { QUrl(QStringLiteral("http://localhost:1/version.txt")), true, "is not an https:// address" },
    };
    for (const Case& c : cases) {
        UpdateCheck check;
        // Cases without trust leave the check with the system's authorities only.
        if (c.trust)
            Trusting(check);
        const UpdateCheckResult result = Check(check, c.address, QStringLiteral("1.0"));
        EXPECT_EQ(result.status, UpdateStatus::Failed) << c.address.toString().toStdString();
        // Every failure message has this prefix; only the reason after it differs.
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("The update check failed: ")));
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.reason))) << result.message.toStdString();
        EXPECT_TRUE(result.latestVersion.isEmpty());
    }
}

// Needs no fixture. The system accepts the connection on the listening socket, but nothing is ever
// sent, so the TLS handshake stalls until the time limit.
TEST(UpdateCheck, ServerThatNeverAnswersFailsAtTheTimeLimit)
{
    vantry::test::EnsureCoreApplication();
    // The system accepts the connection for the listening socket; nobody answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UpdateCheck check;
    // 300 ms appears in the message as 0.3 seconds.
    check.SetTimeLimit(300ms);
    const UpdateCheckResult result
        = Check(check, QUrl(QStringLiteral("https://127.0.0.1:%1/version.txt").arg(silent.serverPort())),
            QStringLiteral("1.0"));
    EXPECT_EQ(result.status, UpdateStatus::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("did not answer within 0.3 seconds")))
        << result.message.toStdString();
}

TEST(UpdateCheck, CancelEndsTheCheckAsFailed)
{
    vantry::test::EnsureCoreApplication();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UpdateCheck check;
    // Cancel emits Finished at once: the counts below are read without waiting on the event loop.
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    check.Start(
        QUrl(QStringLiteral("https://127.0.0.1:%1/v").arg(silent.serverPort())), QStringLiteral("1.0"));
    ASSERT_TRUE(check.Running());
    check.Cancel();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(check.Running());
    EXPECT_EQ(check.Result().status, UpdateStatus::Failed);
    EXPECT_TRUE(check.Result().message.contains(QStringLiteral("cancelled")));
}

TEST(VersionText, ParsesDottedNumbersOnly)
{
    struct Case {
        const char* text;
        std::optional<QList<int>> numbers;
    };
    // Accepted text has one to four integer parts, separated by single dots, with surrounding
    // spaces trimmed. Refused are five parts, empty text, empty parts, a prefix, a sign, a suffix,
    // and the ten-digit 1234567890.
    const Case cases[] = {
        { "1", QList<int> { 1 } },
        { " 0.1.0 ", QList<int> { 0, 1, 0 } },
        { "10.20.30.40", QList<int> { 10, 20, 30, 40 } },
        { "1.2.3.4.5", std::nullopt },
        { "", std::nullopt },
        { "1..2", std::nullopt },
        { "1.2.", std::nullopt },
        { "v1.2", std::nullopt },
        { "1.-2", std::nullopt },
        { "1.2beta", std::nullopt },
        { "1234567890", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersion(QString::fromLatin1(c.text)), c.numbers) << c.text;
}

TEST(VersionText, ComparesPartByPartWithMissingPartsAsZero)
{
    EXPECT_LT(CompareVersions({ 1, 9 }, { 1, 10 }), 0);
    EXPECT_GT(CompareVersions({ 2 }, { 1, 99, 99 }), 0);
    EXPECT_EQ(CompareVersions({ 1, 2 }, { 1, 2, 0, 0 }), 0);
    EXPECT_LT(CompareVersions({ 1, 2 }, { 1, 2, 0, 1 }), 0);
}

TEST(VersionText, RunningVersionThatIsNoVersionFails)
{
    // The server's text parses, but the running version "dev" does not, so the result fails and
    // quotes the running text.
    const UpdateCheckResult result = InterpretVersionText("1.0\n", QStringLiteral("dev"));
    EXPECT_EQ(result.status, UpdateStatus::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("\"dev\""))) << result.message.toStdString();
}

TEST(UpdateSettings, AddressComesFromTheSettingsFileOrTheDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantry.ini"));
    // A missing file and an empty address value both fall back to the default.
    EXPECT_EQ(UpdateAddress(path), DefaultUpdateAddress());
    WriteFile(path, "[updates]\r\naddress = \r\n");
    EXPECT_EQ(UpdateAddress(path), DefaultUpdateAddress());
    // Section and key match regardless of case, [Updates] and Address as well as [updates] and
    // address, and other sections are ignored.
    WriteFile(
        path, "[PROCESS SETTINGS]\r\nProcess mode=2\r\n[Updates]\r\nAddress=https://mirror.test/v.txt\r\n");
    EXPECT_EQ(UpdateAddress(path), QStringLiteral("https://mirror.test/v.txt"));
    EXPECT_TRUE(DefaultUpdateAddress().startsWith(QStringLiteral("https://")));
}

TEST(WelcomeFlag, ShownOnceAndOtherSettingsStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantry.ini"));
    EXPECT_FALSE(WelcomeShown(path));
    WriteFile(path, "[PROCESS SETTINGS]\r\nProcess mode=2\r\n");
    EXPECT_FALSE(WelcomeShown(path));
    // Appends a [Welcome] section with Shown=1 and keeps the earlier content byte for byte, CR LF
    // line ends included.
    MarkWelcomeShown(path);
    EXPECT_TRUE(WelcomeShown(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[PROCESS SETTINGS]\r\nProcess mode=2\r\n[Welcome]\r\nShown=1\r\n"));
}

TEST(WelcomeFlag, AFirstStartMakesTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantry/System/Session.ini"));
    // The parent folders of the settings file do not exist yet and are created.
    MarkWelcomeShown(path);
    EXPECT_TRUE(WelcomeShown(path));
}

TEST(WelcomeFlag, UnwritableSettingsFolderThrows)
{
    // No folder can be created under /proc, so MarkWelcomeShown throws std::runtime_error.
    EXPECT_THROW(MarkWelcomeShown(QStringLiteral("/proc/no-such-folder/Vantry.ini")), std::runtime_error);
}

} // namespace
