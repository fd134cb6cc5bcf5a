#pragma once

#include "mail_server_settings.h"
#include "mail_transport.h"
#include "mail_worker_thread.h"

#include <QObject>

#include <functional>

namespace vantry::core {

// The debug editor's way out: the service account's SMTP server, reached off
// the window thread, one operation at a time. The password is handed in for
// each operation and kept only while it runs.
class ServiceMailSender : public QObject {
    Q_OBJECT
public:
    explicit ServiceMailSender(QObject* parent = nullptr);

    bool IsRunning() const { return worker_.IsRunning(); }

    // Where the service account is; ExtraCAFile of the server settings is trusted
    // as well. Read at the start of each operation.
    ServiceMailSettings Service;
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
    MailEndpoint Endpoint() const;

    // Written by the worker before it ends, read after.
    bool connected_ = false;
    QString errorKind_;
    QString errorText_;
    // Last, so that it is destroyed first: it waits for the worker, which may
    // still write the results above.
    MailWorkerThread worker_ { this };
};

} // namespace vantry::core
