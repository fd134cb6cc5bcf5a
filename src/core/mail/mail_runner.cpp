/*
 * Wraps each TPublicMail operation as a pair of callbacks for the worker thread. The work runs
 * there and stores its result in a member, and the report runs afterwards and emits the matching
 * signal from that member. Texts and options are captured by value, so the worker holds its own
 * copies.
 */
#include "mail_runner.h"

namespace vantry::core {

MailRunner::MailRunner(TPublicMail& mail, QObject* parent)
    : QObject(parent)
    , mail_(mail)
    , worker_(this)
{
}

MailRunner::~MailRunner() = default;

void MailRunner::Cancel()
{
    worker_.Cancel();
}

bool MailRunner::Start(std::function<void()> work, std::function<void()> report)
{
    return worker_.Start(std::move(work), std::move(report));
}

bool MailRunner::StartTest()
{
    return Start([this] { available_ = mail_.TestPublicMail(worker_.CancelFlag()); },
        [this] { Q_EMIT TestFinished(available_); });
}

bool MailRunner::StartSend(const QString& recipient, const QString& subject, const MailOptions& options)
{
    return Start(
        [this, recipient, subject, options] {
            sendOutcome_ = mail_.SendMessage(recipient, subject, options, worker_.CancelFlag());
        },
        [this] { Q_EMIT SendFinished(sendOutcome_); });
}

bool MailRunner::StartReceive(const MailOptions& options)
{
    return Start(
        [this, options] {
            // Runs on the worker thread; the queued invocation moves each progress signal to the
            // runner's own thread.
            receiveOutcome_ = mail_.ReceiveMail(options, worker_.CancelFlag(), [this](int done, int total) {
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
            // Activation failures arrive as exceptions; catching them here turns each one into a
            // false result plus the error text that the signal carries.
            try {
                activated_ = mail_.ActivatePublicMail(worker_.CancelFlag());
            } catch (const std::exception& error) {
                activated_ = false;
                activateError_ = QString::fromUtf8(error.what());
            }
        },
        [this] { Q_EMIT ActivateFinished(activated_, activateError_); });
}

} // namespace vantry::core
