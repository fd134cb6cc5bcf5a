#pragma once

#include "mail_transport.h"

#include <QObject>
#include <QThread>

#include <functional>

namespace vantry::core {

// Runs one blocking mail operation at a time on a thread of its own and reports
// its end on the thread that owns this object. The work reads Cancelled() (or
// hands CancelFlag() to the transport) to stop at its next step.
class MailWorkerThread : public QObject {
public:
    explicit MailWorkerThread(QObject* parent = nullptr);
    ~MailWorkerThread() override; // cancels and waits for a running operation

    bool IsRunning() const { return thread_ != nullptr; }
    // False (and nothing runs) while another operation runs. `report` is called
    // here after every write of `work` is done.
    bool Start(std::function<void()> work, std::function<void()> report);
    void Cancel() { cancel_ = true; }
    const MailCancelFlag* CancelFlag() const { return &cancel_; }

private:
    QThread* thread_ = nullptr;
    MailCancelFlag cancel_ { false };
    std::function<void()> report_;
};

} // namespace vantry::core
