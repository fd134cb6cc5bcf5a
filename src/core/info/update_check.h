#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace vantry::core {

// Where the version text lies unless the settings name another place, and the page
// a newer version is downloaded from.
QString DefaultUpdateAddress();
QString DownloadPageAddress();

// The address of the version text: the main settings file's "Updates" section,
// key "Address", or the default when the file, the key or its value is missing.
QString UpdateAddress(const QString& settingsPath);

// The numbers of a dotted version such as "1.10.2": one to four parts of decimal
// digits. Blanks around the text are allowed, nothing else.
std::optional<QList<int>> ParseVersion(const QString& text);

// Negative, zero or positive as left is older than, equal to or newer than right;
// missing parts count as 0, so "1.2" equals "1.2.0".
int CompareVersions(const QList<int>& left, const QList<int>& right);

enum class UpdateStatus { NewerAvailable, UpToDate, Failed };

struct UpdateCheckResult {
    UpdateStatus status = UpdateStatus::Failed;
    // The version the server offers, as it wrote it; empty on failure.
    QString latestVersion;
    // A sentence for the user: the outcome, or what went wrong.
    QString message;
};

// Reads the server's answer, the version on its first line, against the running
// version.
UpdateCheckResult InterpretVersionText(const QByteArray& body, const QString& currentVersion);

// Fetches the version text over HTTPS and compares it with the running version.
// Certificates are always verified; a check that does not finish within the time
// limit fails. Finished() comes once per Start(), also after Cancel().
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit { 10000 };
    // A version text is a line; a longer answer is not one.
    static constexpr qint64 kMaxAnswerBytes = 4096;

    explicit UpdateCheck(QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Authorities trusted besides the system's, for a private update server.
    void SetExtraCaCertificates(const QList<QSslCertificate>& certificates);
    void SetTimeLimit(std::chrono::milliseconds limit);

    void Start(const QUrl& address, const QString& currentVersion);
    void Cancel();
    bool Running() const { return reply_ != nullptr; }
    const UpdateCheckResult& Result() const { return result_; }

signals:
    void Finished();

private:
    void ReplyFinished();
    void Finish(UpdateCheckResult result);

    QNetworkAccessManager* network_;
    QTimer* timer_;
    QNetworkReply* reply_ = nullptr;
    QList<QSslCertificate> extraCertificates_;
    std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
    QString currentVersion_;
    QStringList sslErrors_;
    bool timedOut_ = false;
    bool cancelled_ = false;
    bool tooLong_ = false;
    UpdateCheckResult result_;
};

} // namespace vantry::core
