/*
 * Sends mail from the service account on a background worker. StartCheck tries an SMTP log-in and
 * StartSend composes and transmits a message; each hands worker_.Start a job and a completion that
 * emits CheckFinished or SendFinished. The job passes its result to the completion through
 * connected_, errorKind_ and errorText_.
 */
#include "service_mail_sender.h"

#include "mime_message.h"

#include <QDateTime>

namespace vantry::core {

ServiceMailSender::ServiceMailSender(QObject* parent)
    : QObject(parent)
{
}

MailEndpoint ServiceMailSender::Endpoint() const
{
    return { Service.ServiceSMTPServer, Service.ServiceSMTPPort, ExtraCAFile };
}

bool ServiceMailSender::StartCheck(const QString& password)
{
    // The endpoint and the login are captured by value when the check starts, so a later change to
    // Service does not reach a running check.
    const MailEndpoint server = Endpoint();
    const MailLogin login { Service.ServiceAddress, password };
    return worker_.Start(
        [this, server, login] {
            try {
                CheckSmtpLogin(server, login, worker_.CancelFlag());
                // Any exception, a refused log-in included, reports false.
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
    const MailEndpoint server = Endpoint();
    const QString address = Service.ServiceAddress;
    mime::OutgoingMessage message;
    message.fromAddress = address.toStdString();
    message.subject = subject.toStdString();
    message.date = QDateTime::currentSecsSinceEpoch();
    message.mailer = "Tolvex Vantry";
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Here the domain follows the first "@", not the last as in the public mail. An address
    // without "@" falls back to "vantry.local".
    message.messageIdDomain = at >= 0 ? address.mid(at + 1).toStdString() : std::string("vantry.local");
    message.text = text.toStdString();
    const std::string recipientText = recipients.toStdString();
    return worker_.Start(
        [this, server, address, password, message, recipientText]() mutable {
            // Both texts are cleared at the start of each run, so a successful send reports two
            // empty texts.
            errorKind_.clear();
            errorText_.clear();
            try {
                message.to = mime::ParseAddressList(recipientText);
                const std::string composed = mime::Compose(message);
                SendOverSmtp(server, { address, password }, address.toStdString(), message.to,
                    QByteArray::fromStdString(composed), worker_.CancelFlag());
            } catch (const mime::MimeError& error) {
                errorKind_ = QStringLiteral("MimeError");
                errorText_ = QString::fromUtf8(error.what());
            } catch (const MailTransportError& error) {
                errorKind_ = QStringLiteral("MailTransportError");
                errorText_ = QString::fromUtf8(error.what());
            } catch (const std::exception& error) {
                errorKind_ = QStringLiteral("Error");
                errorText_ = QString::fromUtf8(error.what());
            }
        },
        [this] { Q_EMIT SendFinished(errorKind_, errorText_); });
}

} // namespace vantry::core
