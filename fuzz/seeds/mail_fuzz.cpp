// Writes the inputs mail_fuzz starts from into the folder given: a message the
// mail composes itself, with a text and attachments, and a few from elsewhere
// (nested multiparts, encoded names, a message without headers).
#include "core/mail/mime_message.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace mime = vantry::core::mime;

namespace {

// Writes in binary mode so CR LF pairs and high bytes reach the file unchanged. The stream's state
// is tested after the insertion, so the result is false when either the open or the write failed.
bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    // Takes exactly one argument, the output folder. Wrong usage exits with 2 and a failed write
    // with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The attachment is a dot-file in the output folder. It exists while Compose builds the first
    // seed and is removed before any seed file is written.
    const std::string attachment = folder + "/.attachment.bin";
    // Subtracting one drops only the literal's terminating NUL and keeps the embedded zero byte,
    // where a std::string built from a plain char pointer would stop.
    static const char attachedBytes[] = "\0\1\2 attached bytes \xff";
    if (!WriteFile(attachment, std::string(attachedBytes, sizeof attachedBytes - 1)))
        return 1;
    mime::OutgoingMessage composed;
    composed.fromName = "Tolvex Vantry";
    composed.fromAddress = "user1@vantry.test";
    composed.to = { "user2@vantry.test" };
    composed.subject = "Pr\xc3\xbc"
                       "fung";
    composed.references = "ABCDEFGHIJKLMNOP >> Vantry - LE message ...";
    composed.messageIdDomain = "vantry.test";
    composed.date = 1700000000;
    composed.mailer = "Tolvex Vantry";
    composed.text = "line one\nline two \xe2\x82\xac";
    composed.attachmentPaths = { attachment };
    // The first seed is Compose's output for the message above. The others are written by hand:
    // nested multiparts with an encoded attachment name and an embedded message, an encoded
    // subject over a quoted-printable body, and text with no headers.
    const std::vector<std::string> seeds = {
        mime::Compose(composed),
        "From: a@b.c\r\nMessage-ID: <../x@y>\r\nReferences: K >> Vantry - LE message ...\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=o\r\n\r\n--o\r\n"
        "Content-Type: multipart/alternative; boundary=i\r\n\r\n--i\r\nContent-Type: text/plain\r\n\r\nhi\r\n"
        "--i--\r\n--o\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename*=UTF-8''..%2F..%2Fevil\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nRVZJTA==\r\n--o\r\nContent-Type: message/rfc822\r\n\r\n"
        "Subject: inner\r\n\r\ninner body\r\n--o--\r\n",
        "Subject: =?UTF-8?B?w7w=?=\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\n=FC=\r\nber\r\n",
        "no headers at all",
    };
    std::remove(attachment.c_str());
    // Files are named seed-0, seed-1 and so on, in the vector's order; any failed write stops with
    // status 1.
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (!WriteFile(folder + "/seed-" + std::to_string(i), seeds[i]))
            return 1;
    }
    return 0;
}
