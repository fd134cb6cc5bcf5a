#include "service_mail.h"

#include "core/mail/mime_message.h"

#include <QDateTime>

namespace vantry::gui {

ServiceMailSender::ServiceMailSender(QObject* parent)
    : QObject(parent)
{
}

ServiceMailSender::~ServiceMailSender()
{
    if (thread_ != nullptr) {
        cancel_ = true;
        thread_->wait();
        delete thread_;
    }
}

bool ServiceMailSender::Start(std::function<void()> work, std::function<void()> report)
{
    if (thread_ != nullptr)
        return false;
    cancel_ = false;
    report_ = std::move(report);
    thread_ = QThread::create(std::move(work));
    // Arrives here queued, after the worker's last write.
    connect(thread_, &QThread::finished, this, [this] {
        thread_->deleteLater();
        thread_ = nullptr;
        const std::function<void()> report = std::move(report_);
        report();
    });
    thread_->start();
    return true;
}

core::MailEndpoint ServiceMailSender::Endpoint() const
{
    return { Service.ServiceSMTPServer, Service.ServiceSMTPPort, ExtraCAFile };
}

bool ServiceMailSender::StartCheck(const QString& password)
{
    const core::MailEndpoint server = Endpoint();
    const core::MailLogin login { Service.ServiceAddress, password };
    return Start(
        [this, server, login] {
            try {
                core::CheckSmtpLogin(server, login, &cancel_);
                connected_ = true;
            } catch (const std::exception&) {
                connected_ = false;
            }
        },
        [this] { Q_EMIT CheckFinished(connected_); });
}

bool ServiceMailSender::StartSend(
    const QString& password, const QString& recipients, const QString& subject, const QString& text)
{
    const core::MailEndpoint server = Endpoint();
    const QString address = Service.ServiceAddress;
    core::mime::OutgoingMessage message;
    message.fromAddress = address.toStdString();
    message.subject = subject.toStdString();
    message.date = QDateTime::currentSecsSinceEpoch();
    message.mailer = "Tolvex Vantry";
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    message.messageIdDomain = at >= 0 ? address.mid(at + 1).toStdString() : std::string("vantry.local");
    message.text = text.toStdString();
    const std::string recipientText = recipients.toStdString();
    return Start(
        [this, server, address, password, message, recipientText]() mutable {
            errorKind_.clear();
            errorText_.clear();
            try {
                message.to = core::mime::ParseAddressList(recipientText);
                const std::string composed = core::mime::Compose(message);
                core::SendOverSmtp(server, { address, password }, address.toStdString(), message.to,
                    QByteArray::fromStdString(composed), &cancel_);
            } catch (const core::mime::MimeError& error) {
                errorKind_ = QStringLiteral("MimeError");
                errorText_ = QString::fromUtf8(error.what());
            } catch (const core::MailTransportError& error) {
                errorKind_ = QStringLiteral("MailTransportError");
                errorText_ = QString::fromUtf8(error.what());
            } catch (const std::exception& error) {
                errorKind_ = QStringLiteral("Error");
                errorText_ = QString::fromUtf8(error.what());
            }
        },
        [this] { Q_EMIT SendFinished(errorKind_, errorText_); });
}

} // namespace vantry::gui
