#include "mail_worker_thread.h"

namespace vantry::core {

MailWorkerThread::MailWorkerThread(QObject* parent)
    : QObject(parent)
{
}

MailWorkerThread::~MailWorkerThread()
{
    if (thread_ != nullptr) {
        cancel_ = true;
        thread_->wait();
        delete thread_;
    }
}

bool MailWorkerThread::Start(std::function<void()> work, std::function<void()> report)
{
    if (thread_ != nullptr)
        return false;
    cancel_ = false;
    report_ = std::move(report);
    thread_ = QThread::create(std::move(work));
    // The thread's end arrives here as a queued call: every write of the worker
    // is done by then.
    connect(thread_, &QThread::finished, this, [this] {
        thread_->deleteLater();
        thread_ = nullptr;
        const std::function<void()> report = std::move(report_);
        report();
    });
    thread_->start();
    return true;
}

} // namespace vantry::core
