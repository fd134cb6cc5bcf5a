#pragma once

#include "core/mail/mail_server_settings.h"
#include "core/mail/mail_transport.h"

#include <QObject>
#include <QThread>

#include <functional>

namespace vantry::gui {

// The debug editor's way out: the service account's SMTP server, reached off
// the window thread, one operation at a time. The password is handed in for
// each operation and kept only while it runs.
class ServiceMailSender : public QObject {
    Q_OBJECT
public:
    explicit ServiceMailSender(QObject* parent = nullptr);
    ~ServiceMailSender() override; // cancels and waits for a running operation

    bool IsRunning() const { return thread_ != nullptr; }

    // Where the service account is; ExtraCAFile of the server settings is trusted
    // as well. Read at the start of each operation.
    core::ServiceMailSettings Service;
    QString ExtraCAFile;

    // Each returns false (and does nothing) while another operation runs.
    // Connects with STARTTLS and leaves again.
    bool StartCheck(const QString& password);
    // Sends the text as a plain UTF-8 message to the comma-separated recipients.
    bool StartSend(
        const QString& password, const QString& recipients, const QString& subject, const QString& text);

Q_SIGNALS:
    void CheckFinished(bool connected);
    // errorKind is empty when the message was sent.
    void SendFinished(const QString& errorKind, const QString& errorText);

private:
    bool Start(std::function<void()> work, std::function<void()> report);
    core::MailEndpoint Endpoint() const;

    QThread* thread_ = nullptr;
    core::MailCancelFlag cancel_ { false };
    std::function<void()> report_;
    // Written by the worker before it ends, read after.
    bool connected_ = false;
    QString errorKind_;
    QString errorText_;
};

} // namespace vantry::gui
