/*
 * Turns the raw bytes of a mail into header lines, one body text and a list of attachment names,
 * using GMime to parse and decode. MakeMailReadable collects the headers, then AddParts walks the
 * tree of parts and hands each leaf to AddPart, which adds to the body or to the attachments. Text
 * taken from the mail goes through SafeText on its way into the result, so the result is valid
 * UTF-8 without control characters other than tab and line feed. Input in which no headers are
 * found is shown whole as the body.
 */
#include "platform/ui/viewers/readable_mail.h"

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

#include "core/utf.h"

namespace kovra {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point;
// 0 when the bytes there are not one.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& codePoint) {
  // Reads the first byte unchecked, so `bytes` must not be empty.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    // The lead byte gives the length, its share of the bits and the smallest value that needs this
    // length. E2 82 AC starts as 2, becomes 0x82 and then 0x20AC, the euro sign. C0 80 yields 0,
    // below the minimum 0x80, and is refused.
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80)
      return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past the last plane are not UTF-8.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

// Tab and line feed are kept as layout. A carriage return counts as a control character, so
// SafeText has to deal with line ends before asking here.
bool IsControl(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0);
}

void InitMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

struct ObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
// The parser options are not a GObject, so they need their own free function instead of an unref.
struct ParserOptionsFree {
  void operator()(GMimeParserOptions* options) const { g_mime_parser_options_free(options); }
};

// Deeper nesting than any mail program writes is not followed, so a hostile message cannot
// exhaust the stack.
constexpr int kMaxPartDepth = 32;

bool HasMimeType(GMimeObject* object, const char* type, const char* subtype) {
  GMimeContentType* contentType = g_mime_object_get_content_type(object);
  return contentType != nullptr && g_mime_content_type_is_type(contentType, type, subtype);
}

// An HTML alternative is left out when the same part offers plain text: the reader shows
// text, and markup read as text is noise.
bool IsHtmlBesidePlainText(GMimeObject* part, GMimeObject* parent) {
  if (parent == nullptr || !GMIME_IS_MULTIPART(parent) || !HasMimeType(part, "text", "html") ||
      !HasMimeType(parent, "multipart", "alternative")) {
    return false;
  }
  GMimeMultipart* alternatives = GMIME_MULTIPART(parent);
  for (int i = 0; i < g_mime_multipart_get_count(alternatives); ++i) {
    if (HasMimeType(g_mime_multipart_get_part(alternatives, i), "text", "plain"))
      return true;
  }
  return false;
}

void AddPart(GMimeObject* part, GMimeObject* parent, ReadableMail& mail) {
  GMimePart* leaf = GMIME_PART(part);
  // A text part marked as an attachment is not read into the body; it goes on to be listed by name
  // below.
  if (GMIME_IS_TEXT_PART(part) && !g_mime_part_is_attachment(leaf)) {
    if (IsHtmlBesidePlainText(part, parent))
      return;
    // GMime returns a newly allocated string here, which the caller has to release with g_free.
    std::unique_ptr<char, decltype(&g_free)> text(g_mime_text_part_get_text(GMIME_TEXT_PART(part)),
                                                  &g_free);
    if (text) {
      // Keeps two text parts from running together on one line.
      if (!mail.body.empty() && mail.body.back() != '\n')
        mail.body += '\n';
      mail.body += SafeText(text.get());
    }
    return;
  }
  const char* name = g_mime_part_get_filename(leaf);
  if (name != nullptr) {
    mail.attachments.push_back(SafeText(name));
  } else {
    // Without a file name the content type stands in, such as "image/png".
    std::unique_ptr<char, decltype(&g_free)> type(
        g_mime_content_type_get_mime_type(g_mime_object_get_content_type(part)), &g_free);
    mail.attachments.push_back(type ? SafeText(type.get()) : std::string("(unnamed)"));
  }
}

void AddParts(GMimeObject* object, GMimeObject* parent, int depth, ReadableMail& mail) {
  // The top part has depth 0, so parts down to depth 32 are read and anything deeper is skipped
  // without a message. The null test also covers a mail without a body part.
  if (object == nullptr || depth > kMaxPartDepth)
    return;
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
      AddParts(g_mime_multipart_get_part(multipart, i), object, depth + 1, mail);
  } else if (GMIME_IS_MESSAGE_PART(object)) {
    // A message inside the mail adds its text and attachments, but not its headers. Its top part
    // gets no parent, as the multipart around the inner message says nothing about alternatives
    // within it.
    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    if (inner != nullptr)
      AddParts(g_mime_message_get_mime_part(inner), nullptr, depth + 1, mail);
  } else if (GMIME_IS_PART(object)) {
    AddPart(object, parent, mail);
  }
}

void AddHeaders(GMimeHeaderList* headers, ReadableMail& mail) {
  if (headers == nullptr)
    return;
  for (int i = 0; i < g_mime_header_list_get_count(headers); ++i) {
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
    const char* name = g_mime_header_get_name(header);
    const char* value = g_mime_header_get_value(header);
    mail.headers.emplace_back(SafeText(name ? name : ""), SafeText(value ? value : ""));
  }
}

}  // namespace

// Decodes and writes again one character at a time. Each pass removes at least one byte, even from
// malformed input, so the loop ends.
std::string SafeText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8(bytes, c);
    if (length == 0) {
      // A byte that starts no valid sequence is taken as the code point of the same number: a lone
      // E9 becomes U+00E9. A lone 85 lands among the control characters and becomes U+FFFD.
      c = static_cast<unsigned char>(bytes[0]);
      length = 1;
    }
    // Only a carriage return directly before a line feed is dropped; one standing alone is
    // replaced like other control characters.
    if (c == '\r' && bytes.size() > 1 && bytes[1] == '\n') {
      // dropped: the line feed after it ends the line
    } else if (IsControl(c)) {
      out += kReplacement;
    } else {
      AppendUtf8(out, c);
    }
    bytes.remove_prefix(length);
  }
  return out;
}

ReadableMail MakeMailReadable(std::span<const std::uint8_t> rawText) {
  InitMime();
  ReadableMail mail;
  if (rawText.empty())
    return mail;
  const std::string_view raw(reinterpret_cast<const char*>(rawText.data()), rawText.size());

  std::unique_ptr<GMimeStream, ObjectUnref> stream(
      g_mime_stream_mem_new_with_buffer(raw.data(), raw.size()));
  std::unique_ptr<GMimeParser, ObjectUnref> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
  std::unique_ptr<GMimeParserOptions, ParserOptionsFree> options(g_mime_parser_options_new());
  // Headers written in 8 bits without saying how are most often UTF-8, else Windows Latin.
  const char* fallback[] = {"UTF-8", "windows-1252", nullptr};
  g_mime_parser_options_set_fallback_charsets(options.get(), fallback);
  std::unique_ptr<GMimeMessage, ObjectUnref> message(
      g_mime_parser_construct_message(parser.get(), options.get()));

  // The body part belongs to the message, so it is not released here and is valid only as long as
  // `message` is.
  GMimeObject* body = message ? g_mime_message_get_mime_part(message.get()) : nullptr;
  // The body's own header lines (its content type and encoding) follow the message's.
  if (message)
    AddHeaders(g_mime_object_get_header_list(GMIME_OBJECT(message.get())), mail);
  if (body != nullptr)
    AddHeaders(g_mime_object_get_header_list(body), mail);
  // Tested after both header lists were added and before the parts are walked, so the raw text and
  // decoded parts never mix in the body.
  if (mail.headers.empty()) {
    mail.body = SafeText(raw);
    return mail;
  }
  AddParts(body, nullptr, 0, mail);
  return mail;
}

}  // namespace kovra
