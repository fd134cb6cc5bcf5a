#pragma once

// Internet messages written and read through GMime. GLib's headers clash with
// Qt's keywords, so this layer speaks standard C++ only; texts are UTF-8.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantry::core::mime {

// A message that cannot be composed, or an address list that cannot be read.
class MimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OutgoingMessage {
    std::string fromName;
    std::string fromAddress;
    std::vector<std::string> to; // plain addresses, already checked
    std::string subject;
    std::string references;
    std::string messageIdDomain;
    std::int64_t date = 0; // seconds since 1970-01-01 UTC, written in local time
    std::string mailer;
    std::string text; // lines separated by "\n"
    std::vector<std::string> attachmentPaths; // local file names (UTF-8)
};

struct Attachment {
    std::string fileName; // as the message names it: never a path to trust
    std::string data;
};

struct ParsedMessage {
    std::string messageId; // without angle brackets; empty when missing
    std::string references;
    std::string subject;
    std::string fromAddress;
    std::vector<std::string> recipients; // the To items as display texts
    std::int64_t date = 0; // seconds since 1970-01-01 UTC; 0 when missing
    bool textPlain = false; // the message itself is of type text/plain
    bool hasTextPart = false;
    std::string text; // of the last text part, or the body of a text/plain message
    std::vector<Attachment> attachments;
};

// The whole message in CR LF lines, ready for SMTP and for message files.
// Throws MimeError when an attachment cannot be read.
std::string Compose(const OutgoingMessage& message);

// Reads any bytes as a message; what cannot be understood is left empty.
ParsedMessage Parse(std::string_view bytes);

// The mailbox addresses of a comma-separated list. Throws MimeError when the
// list holds no address or an item that is not a plain mailbox address.
std::vector<std::string> ParseAddressList(const std::string& text);

// A fresh Message-ID value (without angle brackets) under the domain.
std::string NewMessageIdValue(const std::string& domain);

} // namespace vantry::core::mime
