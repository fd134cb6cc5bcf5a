#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantry::core {

// A connection, log-in or transfer that failed; the text is libcurl's and never
// holds the password.
class MailTransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MailEndpoint {
    QString host;
    quint16 port = 0;
    // Trusted besides the system's certificate authorities; empty for none.
    QString extraCaFile;
};

struct MailLogin {
    QString user;
    QString password;
};

// Set from any thread to end a transfer at its next step.
using MailCancelFlag = std::atomic<bool>;

// Connects to the SMTP server, upgrades with STARTTLS and says goodbye, logging in
// to nothing. Throws MailTransportError.
void ProbeSmtpServer(const MailEndpoint& server, const MailCancelFlag* cancel);

// Connects as ProbeSmtpServer does and logs in, sending nothing. Throws
// MailTransportError when the server or the log-in fails.
void CheckSmtpLogin(const MailEndpoint& server, const MailLogin& login, const MailCancelFlag* cancel);

// Sends the message file over SMTP with STARTTLS, logged in. Throws
// MailTransportError.
void SendOverSmtp(const MailEndpoint& server, const MailLogin& login, const std::string& envelopeFrom,
    const std::vector<std::string>& recipients, const QByteArray& message, const MailCancelFlag* cancel);

// One POP3 session over TLS. Message numbers hold for this session only, and
// deletions take effect only when the session ends with QUIT (Quit, or the end of
// the object while the connection is up); a dropped connection deletes nothing.
class Pop3Session {
public:
    // Connects and logs in. Throws MailTransportError.
    Pop3Session(const MailEndpoint& server, const MailLogin& login, const MailCancelFlag* cancel);
    ~Pop3Session();
    Pop3Session(const Pop3Session&) = delete;
    Pop3Session& operator=(const Pop3Session&) = delete;

    // The number of messages in the mailbox when the session began.
    int Count() const { return static_cast<int>(sizes_.size()); }
    QByteArray Retrieve(int number);
    void MarkForDeletion(int number);
    // Ends the session with QUIT, which carries out the deletions.
    void Quit();

private:
    void Perform(const QString& what);
    QString Url(int number) const;

    void* curl_ = nullptr;
    QString base_;
    std::string user_;
    std::string password_;
    std::string caFile_;
    std::vector<qint64> sizes_;
    const MailCancelFlag* cancel_;
    bool connected_ = false;
};

} // namespace vantry::core
