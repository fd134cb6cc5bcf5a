// Fuzzes the messages the mail takes from the server and from message files:
// any bytes are read as an Internet message. Checks that nothing crashes or reads
// out of bounds, and that no name the message carries could leave its folder:
// every attachment name and the identifier become plain names or nothing.

#include "core/mail/mime_message.h"
#include "core/mail/public_mail.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using vantry::core::TPublicMail;
namespace mime = vantry::core::mime;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty())
        return true; // a fallback name or a new identifier takes its place
    if (name == u"." || name == u".." || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return name.toUtf8().size() <= 255;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const mime::ParsedMessage message
        = mime::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const mime::Attachment& attachment : message.attachments)
        Check(IsPlainName(TPublicMail::PlainFileName(QString::fromStdString(attachment.fileName))));
    Check(IsPlainName(TPublicMail::IdentifierOfMessageId(QString::fromStdString(message.messageId))));
    Check(TPublicMail::SenderIdOfReferences(QString::fromStdString(message.references)).size() <= 20);
    return 0;
}
