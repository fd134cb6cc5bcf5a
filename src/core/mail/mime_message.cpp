/*
 * Turns an OutgoingMessage into the bytes of a MIME message and reads such bytes back into a
 * ParsedMessage, with GMime doing the work in both directions. Every public function first calls
 * EnsureInitialised. GMime objects and strings are held in Owned and OwnedText, so each reference
 * is dropped on every path, including when an attachment read throws MimeError. Compose puts a
 * text part and the attachment parts under one multipart/mixed. Parse lets GMime walk the parts,
 * and TakePart sorts each leaf into text or attachment.
 */
#include "mime_message.h"

#include <gmime/gmime.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace vantry::core::mime {

namespace {

// Runs g_mime_init once per process, even when several threads compose or parse at once;
// std::call_once makes the other threads wait until it returns.
void EnsureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Drops one GObject reference, so an Owned pointer stands for a reference this code holds and must
// give back.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using Owned = std::unique_ptr<T, ObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using OwnedText = std::unique_ptr<gchar, GFree>;

// Binary mode keeps the attachment's bytes unchanged. A failure to open and a read error (bad, not
// end of file) each throw MimeError naming the path.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw MimeError("The file \"" + path + "\" cannot be opened.");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw MimeError("The file \"" + path + "\" cannot be read.");
    return data;
}

// Only '/' separates folders: "docs/a.pdf" gives "a.pdf", and a path with no slash is returned
// whole as the attachment's file name.
std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The stream must be a GMimeStreamMem. Its bytes are copied into the std::string, so the result
// outlives the stream.
std::string StreamBytes(GMimeStream* stream)
{
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// A plain address that can go into an SMTP command as it is.
bool IsPlainAddress(const char* address)
{
    if (address == nullptr)
        return false;
    const std::string_view text(address);
    const auto at = text.find('@');
    // The first '@' needs text on both sides: "a@b" passes, while "@b" (at is 0) and "a@" (at + 1
    // equals the size) fail.
    if (at == 0 || at == std::string_view::npos || at + 1 == text.size())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes, DEL and the characters that would end or split an SMTP path or an
        // address list are refused; bytes above 0x7F pass.
        if (byte <= ' ' || byte == 0x7F || c == '<' || c == '>' || c == ',' || c == '"')
            return false;
    }
    return true;
}

// The file is read before any GMime object exists, so a missing file throws with nothing to
// release. The caller owns one reference to the returned part.
GMimePart* AttachmentPart(const std::string& path)
{
    const std::string data = ReadWholeFile(path);
    Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.data(), data.size()));
    Owned<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    GMimePart* part = g_mime_part_new_with_type("application", "octet-stream");
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_filename(part, BaseName(path).c_str());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

// GMime writes References as a list of message identifiers and drops all else;
// the marker and the sender identifier travel in it as plain (encoded) text.
void SetUnstructuredHeader(GMimeObject* object, const char* name, const std::string& value)
{
    // The header is first created empty, so the list holds an entry whose raw value can then be
    // replaced.
    g_mime_object_set_header(object, name, "", nullptr);
    GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    // The value is RFC 2047 encoded. The raw value must carry the space after the colon and the
    // line end itself, so "abc" is stored as " abc\n".
    OwnedText encoded(g_mime_utils_header_encode_text(nullptr, value.c_str(), "utf-8"));
    std::string raw = " ";
    raw.append(encoded.get());
    raw.push_back('\n');
    g_mime_header_set_raw_value(header, raw.c_str());
}

struct PartWalk {
    ParsedMessage* result;
};

void TakePart(GMimeObject* /*parent*/, GMimeObject* object, gpointer data)
{
    ParsedMessage& result = *static_cast<PartWalk*>(data)->result;
    if (!GMIME_IS_PART(object))
        return; // multiparts are walked into; attached messages stay whole in the message
    GMimePart* part = GMIME_PART(object);
    const char* fileName = g_mime_part_get_filename(part);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    const bool text = type != nullptr && g_mime_content_type_is_type(type, "text", "*");
    // Only an unnamed inline text leaf counts as the body. Each one found replaces the text before
    // it, so the last wins. A named or attached text part falls through and becomes an attachment.
    if (text && fileName == nullptr && !g_mime_part_is_attachment(part) && GMIME_IS_TEXT_PART(object)) {
        OwnedText content(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
        result.text = content ? content.get() : "";
        result.hasTextPart = true;
        return;
    }
    Attachment attachment;
    attachment.fileName = fileName ? fileName : "";
    // The content is written decoded from its transfer encoding. A part without content still
    // gives an attachment, with empty data.
    if (GMimeDataWrapper* content = g_mime_part_get_content(part)) {
        Owned<GMimeStream> out(g_mime_stream_mem_new());
        g_mime_data_wrapper_write_to_stream(content, out.get());
        attachment.data = StreamBytes(out.get());
    }
    result.attachments.push_back(std::move(attachment));
}

} // namespace

std::string Compose(const OutgoingMessage& message)
{
    EnsureInitialised();
    Owned<GMimeMessage> mail(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(
        mail.get(), GMIME_ADDRESS_TYPE_FROM, message.fromName.c_str(), message.fromAddress.c_str());
    for (const std::string& to : message.to)
        g_mime_message_add_mailbox(mail.get(), GMIME_ADDRESS_TYPE_TO, "", to.c_str());
    g_mime_message_set_subject(mail.get(), message.subject.c_str(), "utf-8");
    // The seconds become a local-time GDateTime, so the Date header carries the local offset.
    GDateTime* date = g_date_time_new_from_unix_local(message.date);
    g_mime_message_set_date(mail.get(), date);
    g_date_time_unref(date);
    g_mime_message_set_message_id(mail.get(), NewMessageIdValue(message.messageIdDomain).c_str());
    GMimeObject* headers = GMIME_OBJECT(mail.get());
    // References is always set, even when empty, and goes through the raw-value path.
    SetUnstructuredHeader(headers, "References", message.references);
    if (!message.mailer.empty())
        g_mime_object_set_header(headers, "X-Mailer", message.mailer.c_str(), nullptr);

    Owned<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    Owned<GMimeTextPart> text(g_mime_text_part_new_with_subtype("plain"));
    // The text goes in as its UTF-8 bytes: setting it as text would let GMime
    // convert it to a smaller charset (Latin-1 for most encoded bodies) under the
    // UTF-8 label, and the receiver would misread it.
    Owned<GMimeStream> textStream(
        g_mime_stream_mem_new_with_buffer(message.text.data(), message.text.size()));
    Owned<GMimeDataWrapper> textContent(
        g_mime_data_wrapper_new_with_stream(textStream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    GMimePart* textPart = GMIME_PART(text.get());
    g_mime_part_set_content(textPart, textContent.get());
    g_mime_text_part_set_charset(text.get(), "UTF-8");
    // 8bit where the lines allow it; long lines must not break the SMTP limit.
    g_mime_part_set_content_encoding(
        textPart, g_mime_part_get_best_content_encoding(textPart, GMIME_ENCODING_CONSTRAINT_8BIT));
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
    for (const std::string& path : message.attachmentPaths) {
        // Attachments follow the text in the order of attachmentPaths. Owned drops this function's
        // own reference at the end of each pass.
        Owned<GMimePart> part(AttachmentPart(path));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(mixed.get()));

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    Owned<GMimeStream> out(g_mime_stream_mem_new());
    // Writing the message object writes its headers and the whole MIME tree; a negative count
    // means the write failed.
    const gssize written = g_mime_object_write_to_stream(headers, options, out.get());
    g_mime_format_options_free(options);
    if (written < 0)
        throw MimeError("The message cannot be written.");
    return StreamBytes(out.get());
}

// Bytes GMime cannot build a message from give the default result, with empty fields and date 0,
// not an error.
ParsedMessage Parse(std::string_view bytes)
{
    EnsureInitialised();
    ParsedMessage result;
    Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    Owned<GMimeMessage> mail(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!mail)
        return result;
    GMimeObject* headers = GMIME_OBJECT(mail.get());
    if (const char* id = g_mime_message_get_message_id(mail.get()))
        result.messageId = id;
    if (const char* references = g_mime_object_get_header(headers, "References"))
        result.references = references;
    if (const char* subject = g_mime_message_get_subject(mail.get()))
        result.subject = subject;
    InternetAddressList* from = g_mime_message_get_from(mail.get());
    // Takes the first mailbox in From. Groups are skipped, and the loop stops once an address is
    // found.
    for (int i = 0; from != nullptr && i < internet_address_list_length(from) && result.fromAddress.empty();
         ++i) {
        InternetAddress* address = internet_address_list_get_address(from, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
            result.fromAddress = addr ? addr : "";
        }
    }
    InternetAddressList* to = g_mime_message_get_to(mail.get());
    for (int i = 0; to != nullptr && i < internet_address_list_length(to); ++i) {
        OwnedText text(internet_address_to_string(internet_address_list_get_address(to, i), nullptr, FALSE));
        if (text)
            result.recipients.emplace_back(text.get());
    }
    if (GDateTime* date = g_mime_message_get_date(mail.get()))
        result.date = g_date_time_to_unix(date);
    if (GMimeObject* body = g_mime_message_get_mime_part(mail.get())) {
        GMimeContentType* type = g_mime_object_get_content_type(body);
        // textPlain looks only at the top-level type. The walk still visits every leaf, so a
        // single text/plain body also becomes the text.
        result.textPlain = type != nullptr && g_mime_content_type_is_type(type, "text", "plain");
        PartWalk walk { &result };
        g_mime_message_foreach(mail.get(), TakePart, &walk);
    }
    return result;
}

std::vector<std::string> ParseAddressList(const std::string& text)
{
    EnsureInitialised();
    Owned<InternetAddressList> list(internet_address_list_parse(nullptr, text.c_str()));
    std::vector<std::string> addresses;
    const int count = list ? internet_address_list_length(list.get()) : 0;
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list.get(), i);
        // A group or any other non-mailbox item gives a null address, which IsPlainAddress
        // refuses, so the whole list is rejected.
        const char* addr = INTERNET_ADDRESS_IS_MAILBOX(address)
            ? internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))
            : nullptr;
        // An address must be what was typed, not what GMime made of stray words.
        if (!IsPlainAddress(addr) || text.find(addr) == std::string::npos)
            throw MimeError("Not a mail address: " + text);
        addresses.emplace_back(addr);
    }
    if (addresses.empty())
        throw MimeError("No mail address: " + text);
    return addresses;
}

std::string NewMessageIdValue(const std::string& domain)
{
    EnsureInitialised();
    // An empty domain falls back to "vantry.invalid", so an ID can always be made.
    OwnedText id(g_mime_utils_generate_message_id(domain.empty() ? "vantry.invalid" : domain.c_str()));
    return id.get();
}

} // namespace vantry::core::mime
