/*
 * Speaks SMTP and POP3 through libcurl, with TLS verified on every connection. Each SMTP call
 * makes its own handle, applies the shared options, runs one transfer and turns a curl failure
 * into MailTransportError. Passwords are copied into std::string and wiped once the handle is
 * cleaned up. Pop3Session keeps one handle for a whole session: its constructor lists the mailbox
 * and records each message's size, Retrieve and MarkForDeletion reuse that connection, and Quit or
 * the destructor cleans the handle up. Every transfer polls the caller's cancel flag through the
 * progress callback.
 */
#include "mail_transport.h"

#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string.h>

namespace vantry::core {

namespace {

// Where the system keeps its trusted authorities, read besides an extra CA file.
constexpr const char* SystemCaFolder = "/etc/ssl/certs";
// Limits against a server that stops answering; a cancel ends a transfer sooner.
constexpr long ConnectSeconds = 30;
constexpr long StalledSeconds = 60;
// A size the server claims is believed only this far when making room for it.
constexpr qint64 MaxReserve = 64 << 20;

void EnsureCurl()
{
    static std::once_flag once;
    // call_once makes the process-wide curl_global_init run a single time even when several worker
    // threads open connections.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, CurlCleanup>;

struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using StringList = std::unique_ptr<curl_slist, ListFree>;

int CancelCheck(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const MailCancelFlag*>(data);
    // A nonzero return makes curl abort the transfer; a null flag means the transfer cannot be
    // cancelled.
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

size_t CollectBytes(char* data, size_t size, size_t count, void* target)
{
    // Returning the full count tells curl that every byte was taken; a smaller value would abort
    // the transfer.
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t DiscardBytes(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct Upload {
    const QByteArray* bytes;
    qsizetype offset = 0;
};

size_t FeedBytes(char* buffer, size_t size, size_t count, void* source)
{
    auto* upload = static_cast<Upload*>(source);
    const qsizetype left = upload->bytes->size() - upload->offset;
    const qsizetype n = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
    std::memcpy(buffer, upload->bytes->constData() + upload->offset, static_cast<size_t>(n));
    upload->offset += n;
    // Returns 0 once offset reaches the end, which tells curl the upload is complete.
    return static_cast<size_t>(n);
}

// The options every connection shares: TLS verified against the system's
// authorities and the extra CA file, limits, and the cancel check.
void CommonOptions(CURL* curl, const std::string& caFile, const MailCancelFlag* cancel, char* errors)
{
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // TLS 1.2 is the lowest version accepted.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // Without an extra CA file curl keeps its default authority settings; with one, the system
    // folder is added so both sets are trusted.
    if (!caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, SystemCaFolder);
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    // A transfer slower than 1 byte per second for StalledSeconds is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StalledSeconds);
    // curl calls no progress callback, and so makes no cancel check, unless this option is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CancelCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<MailCancelFlag*>(cancel));
}

[[noreturn]] void Fail(CURLcode code, const char* errors)
{
    // curl's own detail text is preferred, and the generic text for the code is used only when the
    // buffer stayed empty. Trailing line ends are cut so the message reads as one line.
    std::string text = errors[0] != '\0' ? errors : curl_easy_strerror(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    throw MailTransportError(text);
}

std::string HostUrl(const char* scheme, const MailEndpoint& server)
{
    const QString host = server.host.contains(QLatin1Char(':'))
        ? QLatin1Char('[') + server.host + QLatin1Char(']')
        : server.host;
    return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme), host).arg(server.port).toStdString();
}

// An address in an SMTP command: nothing that could end the command or the address.
std::string Bracketed(const std::string& address)
{
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F || c == '<' || c == '>')
            throw MailTransportError("Not a mail address: " + address);
    }
    std::string bracketed = "<";
    bracketed.append(address);
    bracketed.push_back('>');
    return bracketed;
}

Curl NewCurl()
{
    EnsureCurl();
    Curl curl(curl_easy_init());
    if (!curl)
        throw MailTransportError("The mail connection cannot be set up.");
    return curl;
}

} // namespace

void ProbeSmtpServer(const MailEndpoint& server, const MailCancelFlag* cancel)
{
    Curl curl = NewCurl();
    char errors[CURL_ERROR_SIZE] = {};
    // The file name goes to curl in the local file system encoding.
    const std::string caFile = QFile::encodeName(server.extraCaFile).toStdString();
    CommonOptions(curl.get(), caFile, cancel, errors);
    const std::string url = HostUrl("smtp", server);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // CURLUSESSL_ALL makes the transfer fail rather than continue when STARTTLS does not succeed.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Greeting, EHLO, STARTTLS and the TLS handshake, a NOOP, then QUIT.
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, DiscardBytes);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        Fail(code, errors);
}

void CheckSmtpLogin(const MailEndpoint& server, const MailLogin& login, const MailCancelFlag* cancel)
{
    Curl curl = NewCurl();
    char errors[CURL_ERROR_SIZE] = {};
    const std::string caFile = QFile::encodeName(server.extraCaFile).toStdString();
    CommonOptions(curl.get(), caFile, cancel, errors);
    const std::string url = HostUrl("smtp", server);
    const std::string user = login.user.toStdString();
    std::string password = login.password.toStdString();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // With credentials the session logs in right after STARTTLS, before the NOOP.
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, DiscardBytes);
    const CURLcode code = curl_easy_perform(curl.get());
    // The handle is cleaned up before the password copy is wiped, so the wipe comes after curl's
    // last use of the login.
    curl.reset();
    explicit_bzero(password.data(), password.size());
    if (code != CURLE_OK)
        Fail(code, errors);
}

void SendOverSmtp(const MailEndpoint& server, const MailLogin& login, const std::string& envelopeFrom,
    const std::vector<std::string>& recipients, const QByteArray& message, const MailCancelFlag* cancel)
{
    // All addresses are checked before a connection is opened, so a bad recipient costs no server
    // round trip.
    const std::string from = Bracketed(envelopeFrom);
    std::vector<std::string> to;
    for (const std::string& recipient : recipients)
        to.push_back(Bracketed(recipient));
    Curl curl = NewCurl();
    char errors[CURL_ERROR_SIZE] = {};
    const std::string caFile = QFile::encodeName(server.extraCaFile).toStdString();
    CommonOptions(curl.get(), caFile, cancel, errors);
    const std::string url = HostUrl("smtp", server);
    const std::string user = login.user.toStdString();
    std::string password = login.password.toStdString();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* list = nullptr;
    for (const std::string& recipient : to) {
        curl_slist* grown = curl_slist_append(list, recipient.c_str());
        // On a failed append, the list built so far is freed here because StringList does not own
        // it yet.
        if (grown == nullptr) {
            curl_slist_free_all(list);
            explicit_bzero(password.data(), password.size());
            throw MailTransportError("Out of memory.");
        }
        list = grown;
    }
    const StringList rcpt(list);
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, rcpt.get());
    // upload lives on this stack frame until curl_easy_perform returns, which covers every call
    // FeedBytes gets.
    Upload upload { &message };
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, FeedBytes);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    const CURLcode code = curl_easy_perform(curl.get());
    curl.reset();
    explicit_bzero(password.data(), password.size());
    if (code != CURLE_OK)
        Fail(code, errors);
}

Pop3Session::Pop3Session(const MailEndpoint& server, const MailLogin& login, const MailCancelFlag* cancel)
    : base_(QString::fromStdString(HostUrl("pop3s", server)))
    , user_(login.user.toStdString())
    , password_(login.password.toStdString())
    , caFile_(QFile::encodeName(server.extraCaFile).toStdString())
    , cancel_(cancel)
{
    // From here on the handle is held as a raw pointer, so the catch below must clean it up
    // itself.
    curl_ = NewCurl().release();
    // LIST: one "number size" line per message.
    QByteArray listing;
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, CollectBytes);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &listing);
    try {
        // connected_ is still false, so Perform skips its reconnect check for this first
        // connection.
        Perform(base_ + QLatin1Char('/'));
    } catch (...) {
        curl_easy_cleanup(static_cast<CURL*>(curl_));
        explicit_bzero(password_.data(), password_.size());
        throw;
    }
    connected_ = true;
    for (const QByteArray& line : listing.split('\n')) {
        // Example: the line "3 1520" records 1520 as the size of message 3. sizes_ is positional,
        // and message n reads sizes_[n - 1]. Lines with fewer than two fields, such as the empty
        // one after the last newline, are skipped.
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() >= 2)
            sizes_.push_back(fields[1].toLongLong());
    }
}

Pop3Session::~Pop3Session()
{
    // Says QUIT when the connection is still up, so what was marked is deleted.
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    explicit_bzero(password_.data(), password_.size());
}

QString Pop3Session::Url(int number) const
{
    return base_ + QStringLiteral("/%1").arg(number);
}

void Pop3Session::Perform(const QString& what)
{
    CURL* curl = static_cast<CURL*>(curl_);
    char errors[CURL_ERROR_SIZE] = {};
    CommonOptions(curl, caFile_, cancel_, errors);
    const std::string url = what.toStdString();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    const CURLcode code = curl_easy_perform(curl);
    // errors is a local array; clearing the option keeps a later curl call from writing into it
    // after this function returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code != CURLE_OK)
        Fail(code, errors);
    // Numbers and deletions belong to one session: a second connection is another.
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    // While curl reuses the session's connection, the count of new connects is 0. Any other value
    // means the link was made again, and the message numbers and deletions of the old session no
    // longer hold.
    if (connected_ && connects != 0)
        throw MailTransportError("The connection to the mail server was lost.");
}

QByteArray Pop3Session::Retrieve(int number)
{
    QByteArray message;
    if (number >= 1 && number <= Count())
        message.reserve(static_cast<qsizetype>(std::clamp<qint64>(sizes_[number - 1], 0, MaxReserve)));
    CURL* curl = static_cast<CURL*>(curl_);
    // Clears what MarkForDeletion or an earlier request left, so a URL with a message number
    // fetches that message.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &message);
    Perform(Url(number));
    // A connection that ends before the closing line ends the transfer without an
    // error: the size the server announced tells a whole message from a part.
    if (number >= 1 && number <= Count() && message.size() < sizes_[number - 1])
        throw MailTransportError("The connection to the mail server was lost during a retrieval.");
    return message;
}

void Pop3Session::MarkForDeletion(int number)
{
    CURL* curl = static_cast<CURL*>(curl_);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELE");
    // DELE answers with one line, not a listing.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    Perform(Url(number));
    // If Perform throws, these resets are skipped; Retrieve sets both options again itself.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
}

void Pop3Session::Quit()
{
    if (curl_ == nullptr)
        return;
    // The handle pointer is set to null below, so the destructor and a second Quit do not clean it
    // up again.
    connected_ = false;
    curl_easy_cleanup(static_cast<CURL*>(curl_)); // says QUIT and waits for the answer
    curl_ = nullptr;
}

} // namespace vantry::core
