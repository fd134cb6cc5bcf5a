/*
 * Checks for a newer version: it reads the update address from the settings, fetches a short
 * version text over HTTPS and compares it with the running version. Start sends the request and
 * arms a single-shot timer. Aborts from the timer, Cancel or an oversized answer each set a flag
 * and end in ReplyFinished. ReplyFinished turns the flags and the reply into one
 * UpdateCheckResult, and Finish stores it and emits Finished().
 */
#include "update_check.h"

#include "core/util/ini_file.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace vantry::core {

namespace {

constexpr qsizetype kMaxVersionParts = 4;
// Keeps every part inside an int.
constexpr qsizetype kMaxPartDigits = 9;

UpdateCheckResult Failure(const QString& reason)
{
    return { UpdateStatus::Failed, QString(), QStringLiteral("The update check failed: %1").arg(reason) };
}

} // namespace

QString DefaultUpdateAddress()
{
    return QStringLiteral("https://www.vantry.app/download/version.txt");
}

QString DownloadPageAddress()
{
    return QStringLiteral("https://www.vantry.app/download/");
}

QString UpdateAddress(const QString& settingsPath)
{
    const IniFile ini(settingsPath);
    const QString address
        = ini.ReadString(QStringLiteral("Updates"), QStringLiteral("Address"), QString()).trimmed();
    return address.isEmpty() ? DefaultUpdateAddress() : address;
}

// For example, "1.10.2" gives [1, 10, 2], while "1..2", "1.2a" and "+1" give nullopt. Each
// character is checked by hand, so only plain digits reach toInt.
std::optional<QList<int>> ParseVersion(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > kMaxVersionParts)
        return std::nullopt;
    QList<int> numbers;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > kMaxPartDigits)
            return std::nullopt;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        numbers.append(part.toInt());
    }
    return numbers;
}

// Compares numerically, not as text, so [1, 10] is newer than [1, 9], and [1, 2] equals [1, 2, 0].
int CompareVersions(const QList<int>& left, const QList<int>& right)
{
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int a = i < left.size() ? left[i] : 0;
        const int b = i < right.size() ? right[i] : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

UpdateCheckResult InterpretVersionText(const QByteArray& body, const QString& currentVersion)
{
    // Only the first line counts, and trimming also drops a trailing "\r".
    const QString firstLine = QString::fromUtf8(body).section(QLatin1Char('\n'), 0, 0).trimmed();
    const std::optional<QList<int>> latest = ParseVersion(firstLine);
    if (!latest)
        return Failure(QStringLiteral("the update server did not answer with a version number."));
    const std::optional<QList<int>> current = ParseVersion(currentVersion);
    if (!current)
        return Failure(
            QStringLiteral("this program's version \"%1\" is not a version number.").arg(currentVersion));
    // A server version that is equal to or older than the running one counts as up to date.
    if (CompareVersions(*latest, *current) > 0) {
        return { UpdateStatus::NewerAvailable, firstLine,
            QStringLiteral("Version %1 is available; you have version %2.").arg(firstLine, currentVersion) };
    }
    return { UpdateStatus::UpToDate, firstLine,
        QStringLiteral("You have the latest version (%1).").arg(currentVersion) };
}

// On timeout the flag is set before the abort, so ReplyFinished can tell a timeout from other
// network errors.
UpdateCheck::UpdateCheck(QObject* parent)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
    , timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (reply_ == nullptr)
            return;
        timedOut_ = true;
        reply_->abort();
    });
}

UpdateCheck::~UpdateCheck()
{
    if (reply_ != nullptr) {
        // Disconnecting first keeps the abort from reaching ReplyFinished and emitting Finished()
        // during destruction.
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

void UpdateCheck::SetExtraCaCertificates(const QList<QSslCertificate>& certificates)
{
    extraCertificates_ = certificates;
}

void UpdateCheck::SetTimeLimit(std::chrono::milliseconds limit)
{
    timeLimit_ = limit;
}

void UpdateCheck::Start(const QUrl& address, const QString& currentVersion)
{
    // Any earlier check is cancelled before the flags and result are reset for this one.
    Cancel();
    currentVersion_ = currentVersion;
    sslErrors_.clear();
    timedOut_ = cancelled_ = tooLong_ = false;
    result_ = {};

    // A version text fetched in the clear could be changed on the way and lead the
    // user to a forged download.
    if (!address.isValid() || address.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0
        || address.host().isEmpty()) {
        const QString shown = address.toString();
        // Announced after the caller has connected and returned, like every other end.
        QTimer::singleShot(0, this, [this, shown] {
            Finish(Failure(QStringLiteral("the address \"%1\" is not an https:// address.").arg(shown)));
        });
        return;
    }

    QNetworkRequest request(address);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!extraCertificates_.isEmpty())
        ssl.addCaCertificates(extraCertificates_);
    request.setSslConfiguration(ssl);
    // Refuses redirects from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Always goes to the network, never to a cached answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    reply_ = network_->get(request);
    // These errors are recorded, not ignored, so the reply fails, and ReplyFinished reports them
    // by name.
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            sslErrors_.append(error.errorString());
    });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Aborts only once; the flag stops repeated aborts as further progress arrives.
        if (received > kMaxAnswerBytes && reply_ != nullptr && !tooLong_) {
            tooLong_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::ReplyFinished);
    timer_->start(timeLimit_);
}

void UpdateCheck::Cancel()
{
    if (reply_ == nullptr)
        return;
    // ReplyFinished reads this flag to report a cancellation instead of the abort's network error.
    cancelled_ = true;
    reply_->abort();
}

void UpdateCheck::ReplyFinished()
{
    QNetworkReply* reply = reply_;
    // Clearing the reply first makes Running() false and turns later timer or Cancel calls into
    // no-ops. The reply is freed with deleteLater because this slot runs inside its own signal.
    reply_ = nullptr;
    timer_->stop();
    reply->deleteLater();

    // This slot's own aborts also appear as network errors, so its flags are checked first, in a
    // fixed order.
    if (cancelled_) {
        Finish(Failure(QStringLiteral("it was cancelled.")));
        return;
    }
    if (timedOut_) {
        // A limit of 2500 ms reads as "2.5 seconds".
        Finish(Failure(QStringLiteral("the update server did not answer within %1 seconds.")
                           .arg(static_cast<double>(timeLimit_.count()) / 1000.0)));
        return;
    }
    if (tooLong_) {
        Finish(Failure(QStringLiteral("the update server's answer is too long to be a version number.")));
        return;
    }
    if (!sslErrors_.isEmpty()) {
        Finish(Failure(QStringLiteral("the update server's certificate is not trusted (%1).")
                           .arg(sslErrors_.join(QStringLiteral("; ")))));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A status of 0 means no HTTP answer arrived, so Qt's error text is used instead.
        if (status != 0) {
            const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            Finish(Failure(QStringLiteral("the update server answered %1 %2.").arg(status).arg(phrase)));
        } else {
            Finish(Failure(reply->errorString() + QLatin1Char('.')));
        }
        return;
    }
    Finish(InterpretVersionText(reply->readAll(), currentVersion_));
}

void UpdateCheck::Finish(UpdateCheckResult result)
{
    // The result is stored before the signal, so slots can read it through Result().
    result_ = std::move(result);
    emit Finished();
}

} // namespace vantry::core
