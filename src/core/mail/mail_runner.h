#pragma once

#include "mail_worker_thread.h"
#include "public_mail.h"

#include <QObject>

#include <functional>

namespace vantry::core {

// Runs the blocking mail operations of a TPublicMail on a worker thread, one at
// a time, and reports back on the thread that owns the runner. While one runs,
// the owner leaves the TPublicMail alone (it is the worker's until the finished
// signal). Cancel ends the operation at its next step: a receive keeps what it
// stored and closes the session properly.
class MailRunner : public QObject {
    Q_OBJECT

public:
    explicit MailRunner(TPublicMail& mail, QObject* parent = nullptr);
    ~MailRunner() override; // cancels and waits for a running operation

    bool IsRunning() const { return worker_.IsRunning(); }

    // Each returns false (and does nothing) while another operation runs.
    bool StartTest();
    bool StartSend(const QString& recipient, const QString& subject, const MailOptions& options);
    bool StartReceive(const MailOptions& options);
    bool StartActivate();
    void Cancel();

Q_SIGNALS:
    // Messages looked at so far and the mailbox's count, while receiving.
    void Progress(int done, int total);
    void TestFinished(bool available);
    void SendFinished(const vantry::core::SendOutcome& outcome);
    void ReceiveFinished(const vantry::core::ReceiveOutcome& outcome);
    // sent is false when the server could not be reached; error is the text of
    // a refused log-in or message (empty otherwise).
    void ActivateFinished(bool sent, const QString& error);

private:
    bool Start(std::function<void()> work, std::function<void()> report);

    TPublicMail& mail_;
    // Results, written by the worker before it ends and read after.
    bool available_ = false;
    SendOutcome sendOutcome_;
    ReceiveOutcome receiveOutcome_;
    bool activated_ = false;
    QString activateError_;
    // Last, so that it is destroyed first: it waits for the worker, which may
    // still write the results above.
    MailWorkerThread worker_;
};

} // namespace vantry::core
