#include "mail_runner.h"

namespace vantry::core {

MailRunner::MailRunner(TPublicMail& mail, QObject* parent)
    : QObject(parent)
    , mail_(mail)
{
}

MailRunner::~MailRunner()
{
    if (thread_ != nullptr) {
        cancel_ = true;
        thread_->wait();
        delete thread_;
    }
}

void MailRunner::Cancel()
{
    cancel_ = true;
}

bool MailRunner::Start(std::function<void()> work, std::function<void()> report)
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

bool MailRunner::StartTest()
{
    return Start(
        [this] { available_ = mail_.TestPublicMail(&cancel_); }, [this] { Q_EMIT TestFinished(available_); });
}

bool MailRunner::StartSend(const QString& recipient, const QString& subject, const MailOptions& options)
{
    return Start([this, recipient, subject,
                     options] { sendOutcome_ = mail_.SendMessage(recipient, subject, options, &cancel_); },
        [this] { Q_EMIT SendFinished(sendOutcome_); });
}

bool MailRunner::StartReceive(const MailOptions& options)
{
    return Start(
        [this, options] {
            receiveOutcome_ = mail_.ReceiveMail(options, &cancel_, [this](int done, int total) {
                QMetaObject::invokeMethod(
                    this, [this, done, total] { Q_EMIT Progress(done, total); }, Qt::QueuedConnection);
            });
        },
        [this] { Q_EMIT ReceiveFinished(receiveOutcome_); });
}

bool MailRunner::StartActivate()
{
    return Start(
        [this] {
            activateError_.clear();
            try {
                activated_ = mail_.ActivatePublicMail(&cancel_);
            } catch (const std::exception& error) {
                activated_ = false;
                activateError_ = QString::fromUtf8(error.what());
            }
        },
        [this] { Q_EMIT ActivateFinished(activated_, activateError_); });
}

} // namespace vantry::core
