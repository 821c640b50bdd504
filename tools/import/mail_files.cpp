#include "tools/import/mail_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gmime/gmime.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include <pugixml.hpp>

#include "core/utf.h"
#include "tools/import/file_reading.h"
#include "tools/import/import_result.h"
#include "tools/import/mbox_split.h"
#include "tools/import/source_folder.h"

namespace kovra::import {
namespace {

void InitMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// What the mail library logs (GLib warnings, which it would print on standard error) while one
// file is read, kept for one line of the report instead.
class LibraryMessages {
 public:
  LibraryMessages() {
    for (std::size_t i = 0; i < std::size(kDomains); ++i) {
      handlers_[i] = g_log_set_handler(
          kDomains[i], static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR),
          &LibraryMessages::Keep, this);
    }
  }
  ~LibraryMessages() {
    for (std::size_t i = 0; i < std::size(kDomains); ++i)
      g_log_remove_handler(kDomains[i], handlers_[i]);
  }
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

  // Adds one note for the file when the library said anything while it was read.
  void NoteFor(const std::filesystem::path& file, std::vector<FileProblem>* notes) const {
    if (said_.empty() || notes == nullptr)
      return;
    std::string line = "the mail library warned: " + said_.front();
    if (said_.size() > 1)
      line += " (and " + std::to_string(said_.size() - 1) + " more)";
    notes->push_back({file, std::move(line), false});
  }

 private:
  static constexpr const char* kDomains[] = {"gmime", "GLib", "GLib-GObject", nullptr};

  static void Keep(const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
    auto* self = static_cast<LibraryMessages*>(data);
    std::string text = message != nullptr ? message : "";
    std::replace(text.begin(), text.end(), '\n', ' ');
    self->said_.push_back(std::move(text));
  }

  guint handlers_[std::size(kDomains)] = {};
  std::vector<std::string> said_;
};

struct GObjectUnref {
  void operator()(void* object) const {
    if (object != nullptr)
      g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// A stream of the open file for the parser, which then reads it in pieces; null, with the
// reason, when it cannot be made. The stream must go before the file is closed.
GObjectPtr<GMimeStream> OpenFileStream(int file, std::string& error, std::int64_t begin = 0) {
  // The same open file, never opened again by its path; the caller keeps and closes it.
  InitMime();
  // Its positions (and the parser's offsets) count from the file's start.
  GObjectPtr<GMimeStream> stream(begin == 0 ? g_mime_stream_fs_new(file)
                                            : g_mime_stream_fs_new_with_bounds(file, begin, -1));
  if (stream == nullptr) {
    error = "cannot be read";
    return nullptr;
  }
  g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
  return stream;
}

// What the parser reported while it read one message. GMime reads on through damage; a cut
// shows only here.
struct ParseNotes {
  bool truncated = false;
  bool badHeaderName = false;
};

void NoteParserWarning(gint64, GMimeParserWarning code, const gchar*, gpointer data) {
  auto* notes = static_cast<ParseNotes*>(data);
  if (code == GMIME_WARN_TRUNCATED_MESSAGE)
    notes->truncated = true;
  if (code == GMIME_CRIT_INVALID_HEADER_NAME)
    notes->badHeaderName = true;
}

struct ParserOptionsFree {
  void operator()(GMimeParserOptions* options) const { g_mime_parser_options_free(options); }
};

// The parser and its options, made once for each thread and taken again for every message it
// reads: building and freeing them cost more than parsing a small message's headers.
class MessageParser {
 public:
  static MessageParser& OfThisThread() {
    thread_local MessageParser parser;
    return parser;
  }

  // The message of the whole of `stream`, with what the parser reported into `notes`; null when
  // the library could not be asked.
  GObjectPtr<GMimeMessage> Parse(GMimeStream* stream, ParseNotes& notes) {
    g_mime_parser_options_set_warning_callback(options_.get(), NoteParserWarning, &notes);
    g_mime_parser_init_with_stream(parser_.get(), stream);
    g_mime_parser_set_format(parser_.get(), GMIME_FORMAT_MESSAGE);
    GObjectPtr<GMimeMessage> message(
        g_mime_parser_construct_message(parser_.get(), options_.get()));
    // The parser lets go of the stream, and through it of the file, at once.
    g_mime_parser_init_with_stream(parser_.get(), idle_.get());
    g_mime_parser_options_set_warning_callback(options_.get(), nullptr, nullptr);
    return message;
  }

 private:
  MessageParser() {
    InitMime();
    // Unencoded 8-bit headers are UTF-8 in newer mail and Windows-1252 in older mail.
    const char* charsets[] = {"UTF-8", "windows-1252", nullptr};
    g_mime_parser_options_set_fallback_charsets(options_.get(), charsets);
  }

  std::unique_ptr<GMimeParserOptions, ParserOptionsFree> options_{g_mime_parser_options_new()};
  GObjectPtr<GMimeParser> parser_{g_mime_parser_new()};
  // What the parser holds between messages.
  GObjectPtr<GMimeStream> idle_{g_mime_stream_mem_new()};
};

std::string WhyNotParsed(const ParseNotes& notes) {
  if (notes.truncated)
    return "cut inside its header block or a MIME part";
  if (notes.badHeaderName)
    return "not an e-mail message: its first line is not a header line";
  return "not an e-mail message";
}

std::u16string TextFromUtf8(const char* text) {
  return text == nullptr ? std::u16string() : Utf8ToUtf16(text);
}

// The first mailbox of an address list; a group stands for its first member.
InternetAddress* FirstMailbox(InternetAddressList* list) {
  if (list == nullptr)
    return nullptr;
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_MAILBOX(address))
      return address;
    if (INTERNET_ADDRESS_IS_GROUP(address)) {
      InternetAddress* member =
          FirstMailbox(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)));
      if (member != nullptr)
        return member;
    }
  }
  return nullptr;
}

// Where the body begins: just after the blank line that ends the header block; npos when no
// blank line ends it.
std::size_t BodyStart(std::string_view raw) {
  if (raw.starts_with("\n"))
    return 1;
  if (raw.starts_with("\r\n"))
    return 2;
  for (std::size_t lineEnd = raw.find('\n'); lineEnd != std::string_view::npos;
       lineEnd = raw.find('\n', lineEnd + 1)) {
    const std::string_view rest = raw.substr(lineEnd + 1);
    if (rest.starts_with("\n"))
      return lineEnd + 2;
    if (rest.starts_with("\r\n"))
      return lineEnd + 3;
  }
  return std::string_view::npos;
}

// A message may be header lines alone: nothing follows them, so no blank line is needed to
// end them. The parser reports such a message as cut; it is whole when its last line is.
bool IsWholeHeaderOnlyMessage(std::string_view raw) {
  return raw.ends_with('\n') && BodyStart(raw) == std::string_view::npos;
}

bool DateHeaderTime(GMimeMessage* message, FileTime& out) {
  GDateTime* date = g_mime_message_get_date(message);
  if (date == nullptr)
    return false;
  const std::int64_t seconds = g_date_time_to_unix(date);
  if (seconds < -kFileTimeUnixEpochSeconds)
    return false;
  out = FileTimeFromUnixSeconds(seconds);
  return true;
}

// The record of a parsed message; `raw` is its text as the source holds it.
void BuildMessage(GMimeMessage* message, std::string raw, FileTime timeWithoutDate,
                  MailFolder folder, std::uint32_t flags, ImportedMessage& out) {
  out.folder = folder;
  out.flags = flags;
  out.subject = TextFromUtf8(g_mime_message_get_subject(message));
  if (InternetAddress* sender = FirstMailbox(g_mime_message_get_from(message))) {
    out.senderName = TextFromUtf8(internet_address_get_name(sender));
    out.senderAddress =
        TextFromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(sender)));
  }
  if (!DateHeaderTime(message, out.deliveryTime))
    out.deliveryTime = timeWithoutDate;
  out.rawText = std::move(raw);
}

// Mbox writers end every message with a blank line that is not part of it.
void DropSeparatorLine(std::string& raw) {
  if (raw.ends_with("\r\n\r\n")) {
    raw.resize(raw.size() - 2);
  } else if (raw.ends_with("\n\n")) {
    raw.pop_back();
  }
}

// Mbox writers quote body lines that begin with "From " (or an already quoted one) with ">";
// taking one ">" off every such line gives the message back as it was sent. Done in place: the
// message may be as large as the file.
void UnquoteFromLines(std::string& raw) {
  std::size_t kept = 0;
  std::size_t lineStart = 0;
  while (lineStart < raw.size()) {
    std::size_t lineEnd = raw.find('\n', lineStart);
    lineEnd = lineEnd == std::string::npos ? raw.size() : lineEnd + 1;
    const std::string_view line(raw.data() + lineStart, lineEnd - lineStart);
    const std::size_t quotes = line.find_first_not_of('>');
    std::size_t from = lineStart;
    if (quotes != 0 && quotes != std::string_view::npos &&
        line.substr(quotes).starts_with("From ")) {
      ++from;
    }
    if (kept != from)
      std::memmove(raw.data() + kept, raw.data() + from, lineEnd - from);
    kept += lineEnd - from;
    lineStart = lineEnd;
  }
  raw.resize(kept);
}

constexpr std::size_t kLargestHeaderBlock = kLargestMboxHeaderBlock;

bool CheckHeaderBlockSize(std::string_view raw, std::string& error) {
  const std::size_t bodyStart = BodyStart(raw);
  const std::size_t headerBytes = bodyStart == std::string_view::npos ? raw.size() : bodyStart;
  if (headerBytes <= kLargestHeaderBlock)
    return true;
  error = "its header block holds " + std::to_string(headerBytes) +
          " bytes, more than the 1 MiB any mail program writes";
  return false;
}

// The time on an mbox "From " line ("From sender Mon Jan  1 10:00:00 2024"), taken as
// universal time, which is what delivery agents write there.
bool MboxMarkerTime(std::string_view marker, FileTime& out) {
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < marker.size();) {
    // A file of CR LF lines leaves the CR on the marker.
    const std::size_t start = marker.find_first_not_of(" \t\r", i);
    if (start == std::string_view::npos)
      break;
    const std::size_t end = std::min(marker.find_first_of(" \t\r", start), marker.size());
    words.push_back(marker.substr(start, end - start));
    i = end;
  }
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto number = [](std::string_view text, unsigned& value) {
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size();
  };
  for (std::size_t i = 0; i + 3 < words.size(); ++i) {
    const auto month = std::find(kMonths.begin(), kMonths.end(), words[i]);
    if (month == kMonths.end())
      continue;
    unsigned day = 0, hour = 0, minute = 0, second = 0, year = 0;
    const std::string_view clock = words[i + 2];
    const bool clockRead = clock.size() >= 5 && clock[2] == ':' &&
                           number(clock.substr(0, 2), hour) && number(clock.substr(3, 2), minute) &&
                           (clock.size() == 5 || (clock.size() == 8 && clock[5] == ':' &&
                                                  number(clock.substr(6, 2), second)));
    // Some writers put a zone between the clock and the year.
    const bool yearRead =
        number(words[i + 3], year) || (i + 4 < words.size() && number(words[i + 4], year));
    if (!number(words[i + 1], day) || !clockRead || !yearRead)
      continue;
    SystemTime time{};
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month - kMonths.begin() + 1);
    time.day = static_cast<std::uint16_t>(day);
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    time.second = static_cast<std::uint16_t>(second);
    return year <= 30827 && SystemTimeToFileTime(time, out);
  }
  return false;
}

bool ReadFileRange(int fd, std::int64_t begin, std::int64_t end, std::string& out) {
  if (begin < 0 || end < begin)
    return false;
  out.resize(static_cast<std::size_t>(end - begin));
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t got =
        pread(fd, out.data() + done, out.size() - done, begin + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The parser's view of the bytes [begin, end) of the file behind `stream`, which it reads from
// there in pieces; null when the library could not be asked.
GObjectPtr<GMimeMessage> ParseRange(GMimeStream* stream, std::int64_t begin, std::int64_t end,
                                    ParseNotes& notes) {
  GObjectPtr<GMimeStream> range(g_mime_stream_substream(stream, begin, end));
  return MessageParser::OfThisThread().Parse(range.get(), notes);
}

// A parsed message whose multipart body ends before its closing boundary: some writers leave
// the boundary out or spell it wrong, and mail programs show such a message as far as it goes.
bool EndsBeforeItsClosingBoundary(GMimeMessage* message, const ParseNotes& notes,
                                  std::string_view raw) {
  return message != nullptr && notes.truncated && BodyStart(raw) != std::string_view::npos;
}

constexpr char kOpenEndNote[] =
    "its multipart body ends before its closing boundary: stored as far as it goes";

// Why a parsed message is refused, or empty when it is stored.
std::string WhyRefused(GMimeMessage* message, ParseNotes notes, std::string_view raw) {
  if (notes.truncated && IsWholeHeaderOnlyMessage(raw))
    notes.truncated = false;
  if (message != nullptr && (!notes.truncated || EndsBeforeItsClosingBoundary(message, notes, raw)))
    return {};
  return WhyNotParsed(notes);
}

// Thunderbird's state of a message in its mbox ("X-Mozilla-Status: 0009"): 0x0001 read,
// 0x0008 deleted and waiting for the folder to be compacted.
constexpr unsigned kMozillaRead = 0x0001;
constexpr unsigned kMozillaExpunged = 0x0008;

unsigned MozillaStatus(GMimeMessage* message) {
  const char* value = g_mime_object_get_header(GMIME_OBJECT(message), "X-Mozilla-Status");
  if (value == nullptr)
    return 0;
  std::string_view text(value);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  unsigned status = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status, 16);
  return error == std::errc() ? status : 0;
}

// True when a line of the body begins with "From ": its writer does not quote such lines, so
// its ">From " lines are the sender's own.
bool HasUnquotedFromLine(std::string_view raw) {
  const std::size_t bodyStart = BodyStart(raw);
  if (bodyStart == std::string_view::npos)
    return false;
  const std::string_view body = raw.substr(bodyStart);
  if (body.starts_with("From "))
    return true;
  return body.find("\nFrom ") != std::string_view::npos;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Delivery agents may write the size into the name (",S=1234"); a smaller file was cut.
bool CheckMaildirSize(const std::filesystem::path& file, std::string& error) {
  const std::string name = file.filename().string();
  const std::string_view unique = std::string_view(name).substr(0, name.find(':'));
  const std::size_t mark = unique.find(",S=");
  if (mark == std::string_view::npos)
    return true;
  std::uint64_t size = 0;
  const char* digits = unique.data() + mark + 3;
  const auto [end, status] = std::from_chars(digits, unique.data() + unique.size(), size);
  if (status != std::errc() || end == digits)
    return true;
  std::error_code ec;
  const std::uint64_t actual = std::filesystem::file_size(file, ec);
  if (ec || actual >= size)
    return true;
  error = "cut: its name gives " + std::to_string(size) + " bytes, the file holds " +
          std::to_string(actual);
  return false;
}

// The folders or the regular files of a folder, by name. A symbolic link is never followed
// out of the folder: a linked file is listed in `links`, a linked folder left out.
std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& folder, bool folders,
                                                 std::vector<std::filesystem::path>* links,
                                                 std::string& error) {
  std::vector<std::filesystem::path> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // The entry's type as the listing gave it: no call per file where the file system tells.
    std::error_code typeError;
    if (it->is_symlink(typeError)) {
      if (!folders && links != nullptr)
        links->push_back(it->path());
      continue;
    }
    if (folders ? it->is_directory(typeError) : it->is_regular_file(typeError))
      entries.push_back(it->path());
  }
  if (ec)
    error = ec.message();
  // By the bytes of the names: the same order as by path, without splitting each path.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.native() < b.native(); });
  return entries;
}

// Names starting with a dot are kept by programs beside the messages (".DS_Store", a search
// index's ".noindex"), never messages.
bool IsHiddenName(const std::filesystem::path& file) {
  return file.filename().native().starts_with('.');
}

// The "new" and "cur" folders of a Maildir folder at or below `maildir`, each opened through
// its parent and never through a link: a Maildir is never read outside itself.
void ListMaildirFolder(const SourceFolder& maildir, const MaildirFolder& folder,
                       std::vector<MaildirMessage>& messages, std::vector<FileProblem>& problems) {
  const SourceFolder mailFolder =
      maildir.OpenBelow(folder.folder.lexically_relative(maildir.path()));
  if (!mailFolder.opened()) {
    // Made a link, or gone, since the Maildir was listed.
    problems.push_back(
        {folder.folder, mailFolder.linkPassedOver()
                            ? std::string(kLinkPassedOver)
                            : "cannot be listed: " + std::string(std::strerror(errno))});
    return;
  }
  // "tmp" holds deliveries still being written; they show up in "new" when whole.
  for (const char* part : {"new", "cur"}) {
    const std::filesystem::path partPath = folder.folder / part;
    const SourceFolder partFolder = mailFolder.OpenChild(part);
    if (partFolder.linkPassedOver()) {
      problems.push_back({partPath, kLinkPassedOver});
      continue;
    }
    // A copy of a Maildir leaves out its empty folders.
    if (!partFolder.opened() && errno == ENOENT)
      continue;
    std::vector<SourceFolder::Entry> entries;
    if (!partFolder.opened() || !partFolder.List(entries)) {
      const std::string error = std::strerror(errno);
      problems.push_back({partPath, "cannot be listed: " + error});
      if (!partFolder.opened())
        continue;
    }
    for (const SourceFolder::Entry& entry : entries) {
      // Names starting with a dot are kept by programs beside the messages (".DS_Store", a
      // search index's ".noindex"), never messages.
      if (entry.name.starts_with('.'))
        continue;
      if (entry.type == DT_LNK) {
        problems.push_back({partPath / entry.name, kLinkPassedOver});
      } else if (entry.type == DT_REG) {
        const std::uint32_t flags =
            MaildirFlags(entry.name, part == std::string_view("new"), folder.mailFolder);
        messages.push_back({partPath / entry.name, folder.mailFolder, flags, std::nullopt});
        struct stat info {};
        if (fstatat(partFolder.fd(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
          messages.back().listed = FileIdentity{info.st_dev, info.st_ino};
      }
    }
  }
}

}  // namespace

MailFolder FolderForMailboxName(std::string_view name) {
  // Maildir++ and IMAP nest folders with "." (".Archive.Sent"): the last name counts.
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  const std::string lower = AsciiLower(name);
  static constexpr std::pair<std::string_view, MailFolder> kNames[] = {
      {"sent", MailFolder::kSentItems},
      {"sent items", MailFolder::kSentItems},
      {"sent messages", MailFolder::kSentItems},
      {"sent mail", MailFolder::kSentItems},
      {"drafts", MailFolder::kDrafts},
      {"draft", MailFolder::kDrafts},
      {"outbox", MailFolder::kOutbox},
      {"unsent messages", MailFolder::kOutbox},
      {"trash", MailFolder::kDeletedItems},
      {"deleted", MailFolder::kDeletedItems},
      {"deleted items", MailFolder::kDeletedItems},
      {"deleted messages", MailFolder::kDeletedItems},
      {"bin", MailFolder::kDeletedItems},
  };
  for (const auto& [known, folder] : kNames) {
    if (lower == known)
      return folder;
  }
  return MailFolder::kInbox;
}

std::string MailboxNameOf(const std::filesystem::path& mboxFile) {
  const std::filesystem::path bundle = mboxFile.parent_path();
  if (mboxFile.filename() == "mbox" && AsciiLower(bundle.extension().string()) == ".mbox")
    return bundle.stem().string();
  const std::string extension = AsciiLower(mboxFile.extension().string());
  return extension == ".mbox" || extension == ".mbx" ? mboxFile.stem().string()
                                                     : mboxFile.filename().string();
}

bool IsMboxBundle(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
  return AsciiLower(named.extension().string()) == ".mbox" &&
         std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)) &&
         std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "mbox", ec));
}

namespace {

// A message file up to this size is parsed from a copy of the bytes already read, which costs
// less than the library's reads of the file and its two streams over it.
constexpr std::size_t kLargestCopiedMessage = 64 * 1024;

}  // namespace

bool ReadMessageFile(const std::filesystem::path& file, MailFolder folder, std::uint32_t flags,
                     const MessageSink& sink, std::string& error, std::vector<FileProblem>* notes) {
  struct stat info {};
  const FileDescriptor opened(OpenForReading(file, error, &info));
  if (opened.get() < 0)
    return false;
  std::string raw;
  if (!ReadWholeFile(opened.get(), raw, info.st_size)) {
    error = "cannot be read";
    return false;
  }
  if (raw.empty()) {
    error = "empty file";
    return false;
  }
  if (!CheckHeaderBlockSize(raw, error))
    return false;
  const LibraryMessages said;
  ParseNotes parseNotes;
  GObjectPtr<GMimeMessage> message;
  if (raw.size() <= kLargestCopiedMessage) {
    MessageParser& parser = MessageParser::OfThisThread();
    GObjectPtr<GMimeStream> copy(g_mime_stream_mem_new_with_buffer(raw.data(), raw.size()));
    message = parser.Parse(copy.get(), parseNotes);
  } else {
    // The parser reads a larger file itself, so that it is not held twice.
    GObjectPtr<GMimeStream> stream = OpenFileStream(opened.get(), error);
    if (stream == nullptr)
      return false;
    message = ParseRange(stream.get(), 0, static_cast<std::int64_t>(raw.size()), parseNotes);
  }
  said.NoteFor(file, notes);
  error = WhyRefused(message.get(), parseNotes, raw);
  if (!error.empty())
    return false;
  if (notes != nullptr && EndsBeforeItsClosingBoundary(message.get(), parseNotes, raw))
    notes->push_back({file, kOpenEndNote, false});
  ImportedMessage record;
  BuildMessage(message.get(), std::move(raw), ModifiedTimeOf(info), folder, flags, record);
  sink(std::move(record));
  return true;
}

namespace {

// The folder of the Apple Mail mailbox ("Sent Messages.mbox/.../Messages/1.emlx") a message file
// is kept in; Inbox outside one.
MailFolder AppleMailboxFolder(const std::filesystem::path& file) {
  for (std::filesystem::path folder = file.parent_path(); folder.has_relative_path();
       folder = folder.parent_path()) {
    if (AsciiLower(folder.extension().string()) == ".mbox")
      return FolderForMailboxName(folder.stem().string());
    if (folder == folder.parent_path())
      break;
  }
  return MailFolder::kInbox;
}

// Apple Mail's flags of a message, from the property list after it: bit 0 read, bit 6 draft.
std::uint32_t AppleMailFlags(std::string_view plist) {
  pugi::xml_document document;
  if (!document.load_buffer(plist.data(), plist.size()))
    return 0;
  for (pugi::xml_node key : document.child("plist").child("dict").children("key")) {
    if (std::string_view(key.text().get()) != "flags")
      continue;
    const std::uint64_t bits = key.next_sibling("integer").text().as_ullong();
    return ((bits & 0x1) != 0 ? kMessageFlagRead : 0) |
           ((bits & 0x40) != 0 ? kMessageFlagUnsent : 0);
  }
  return 0;
}

}  // namespace

bool ReadEmlxFile(const std::filesystem::path& file, const MessageSink& sink, std::string& error,
                  std::vector<FileProblem>* notes) {
  struct stat info {};
  const FileDescriptor opened(OpenForReading(file, error, &info));
  if (opened.get() < 0)
    return false;
  GObjectPtr<GMimeStream> stream = OpenFileStream(opened.get(), error);
  if (stream == nullptr)
    return false;
  const std::int64_t fileSize = info.st_size;
  char first[32] = {};
  const ssize_t got = pread(opened.get(), first, sizeof first, 0);
  const std::string_view start(first, got > 0 ? static_cast<std::size_t>(got) : 0);
  const std::size_t lineEnd = start.find('\n');
  std::uint64_t length = 0;
  const std::string_view digits = start.substr(0, lineEnd);
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  const std::string_view rest(end, static_cast<std::size_t>(digits.data() + digits.size() - end));
  if (fileSize == 0) {
    error = "empty file";
    return false;
  }
  if (lineEnd == std::string_view::npos || status != std::errc() || end == digits.data() ||
      rest.find_first_not_of(" \t\r") != std::string_view::npos) {
    error = "not an Apple Mail message: its first line is not the message's byte count";
    return false;
  }
  const std::int64_t begin = static_cast<std::int64_t>(lineEnd) + 1;
  if (length > static_cast<std::uint64_t>(fileSize - begin)) {
    error = "cut: its first line gives " + std::to_string(length) + " bytes, the file holds " +
            std::to_string(fileSize - begin);
    return false;
  }
  const std::int64_t messageEnd = begin + static_cast<std::int64_t>(length);
  std::string raw, plist;
  if (!ReadFileRange(opened.get(), begin, messageEnd, raw) ||
      !ReadFileRange(opened.get(), messageEnd, std::min(fileSize, messageEnd + (1 << 20)), plist)) {
    error = "cannot be read";
    return false;
  }
  if (!CheckHeaderBlockSize(raw, error))
    return false;
  const LibraryMessages said;
  ParseNotes parseNotes;
  GObjectPtr<GMimeMessage> message = ParseRange(stream.get(), begin, messageEnd, parseNotes);
  said.NoteFor(file, notes);
  error = WhyRefused(message.get(), parseNotes, raw);
  if (!error.empty())
    return false;
  if (notes != nullptr && EndsBeforeItsClosingBoundary(message.get(), parseNotes, raw))
    notes->push_back({file, kOpenEndNote, false});
  const MailFolder folder = AppleMailboxFolder(file);
  std::uint32_t flags = AppleMailFlags(plist);
  if (folder == MailFolder::kDrafts || folder == MailFolder::kOutbox)
    flags |= kMessageFlagUnsent;
  ImportedMessage record;
  BuildMessage(message.get(), std::move(raw), ModifiedTimeOf(info), folder, flags, record);
  sink(std::move(record));
  return true;
}

bool LooksLikeMbox(const std::filesystem::path& file, bool headerFollows) {
  FileStream in;
  std::string error;
  if (!in.Open(file, error))
    return false;
  char start[5] = {};
  if (!in.read(start, sizeof start) || std::memcmp(start, "From ", sizeof start) != 0)
    return false;
  if (!headerFollows)
    return true;
  char next[1024] = {};
  in.ignore(1 << 12, '\n').getline(next, sizeof next);
  const std::string_view line(next);
  const std::size_t colon = line.find(':');
  return colon != std::string::npos && colon > 0 &&
         std::none_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                      [](char c) { return c <= ' ' || c >= 0x7F; });
}

bool LooksLikeMessageFile(const std::filesystem::path& file) {
  FileStream in;
  std::string error;
  if (!in.Open(file, error))
    return false;
  std::string start(16 * 1024, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  static constexpr std::string_view kDelivered[] = {"from", "date", "message-id", "received",
                                                    "return-path"};
  bool delivered = false;
  std::size_t lines = 0;
  for (std::size_t lineStart = 0; lineStart < start.size();) {
    const std::size_t lineEnd = start.find('\n', lineStart);
    if (lineEnd == std::string::npos)
      break;  // a line longer than the look: judged by the lines before it
    std::string_view line(start.data() + lineStart, lineEnd - lineStart);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    lineStart = lineEnd + 1;
    if (line.empty())
      break;
    if (line.front() == ' ' || line.front() == '\t') {
      if (lines == 0)
        return false;
      continue;
    }
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    if (colon == std::string_view::npos || name.empty() ||
        std::any_of(name.begin(), name.end(), [](char c) { return c <= ' ' || c >= 0x7F; })) {
      return false;
    }
    ++lines;
    const std::string lower = AsciiLower(name);
    delivered = delivered || std::find(std::begin(kDelivered), std::end(kDelivered), lower) !=
                                 std::end(kDelivered);
  }
  return lines > 0 && delivered;
}

namespace {

std::int64_t FileSizeOf(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? info.st_size : -1;
}

// Where the first "From " line at or after `begin` of the open file starts, after blank lines
// only; -1 when something else comes first.
std::int64_t FirstFromLine(int fd, std::uint64_t begin) {
  auto at = static_cast<std::int64_t>(begin);
  char look[4096];
  for (;;) {
    const ssize_t got = pread(fd, look, sizeof look, static_cast<off_t>(at));
    if (got <= 0)
      return -1;
    const std::string_view bytes(look, static_cast<std::size_t>(got));
    const std::size_t text = bytes.find_first_not_of("\r\n");
    if (text == std::string_view::npos) {
      at += got;
      continue;
    }
    at += static_cast<std::int64_t>(text);
    char from[5] = {};
    return pread(fd, from, sizeof from, static_cast<off_t>(at)) == sizeof from &&
                   std::memcmp(from, "From ", sizeof from) == 0
               ? at
               : -1;
  }
}

// True when the open file begins with the "From " line of an mbox.
bool BeginsWithFromLine(int fd) {
  char start[5] = {};
  return pread(fd, start, sizeof start, 0) == sizeof start &&
         std::memcmp(start, "From ", sizeof start) == 0;
}

}  // namespace

bool ReadMboxFile(const std::filesystem::path& file, const MessageSink& sink,
                  std::vector<FileProblem>& problems, std::string& error, const MboxRange& range,
                  std::int64_t* unreadFrom) {
  struct stat info {};
  const FileDescriptor opened(OpenForReading(file, error, &info));
  if (opened.get() < 0)
    return false;
  const std::int64_t begin = range.begin == 0 ? 0 : FirstFromLine(opened.get(), range.begin);
  if (range.begin == 0 ? !BeginsWithFromLine(opened.get()) : begin < 0) {
    error = range.begin == 0 ? "not an mbox file: it does not begin with a \"From \" line"
                             : "no \"From \" line where the last read ended, at byte " +
                                   std::to_string(range.begin);
    return false;
  }
  GObjectPtr<GMimeStream> stream = OpenFileStream(opened.get(), error, begin);
  if (stream == nullptr)
    return false;
  const MailFolder folder = FolderForMailboxName(MailboxNameOf(file));
  // As from a Maildir: a message kept in a Drafts or Outbox folder was never sent.
  const std::uint32_t folderFlags =
      folder == MailFolder::kDrafts || folder == MailFolder::kOutbox ? kMessageFlagUnsent : 0;
  const FileTime fileTime = ModifiedTimeOf(info);
  const LibraryMessages said;
  std::size_t expunged = 0;
  MboxSplitter splitter(opened.get(), begin, range.end);
  // Reads one message into the sink; false when its bytes cannot be read back.
  const auto take = [&](const MboxSpan& span) {
    const std::string where = "message " + std::to_string(span.number) + ": ";
    if (span.headerTooLarge) {
      problems.push_back(
          {file, where + "its header block holds more than the 1 MiB any mail program writes"});
      return true;
    }
    std::string raw;
    if (!ReadFileRange(opened.get(), span.begin, span.end, raw)) {
      error = where + "its text cannot be read back";
      return false;
    }
    // A message ends with a blank line that is not part of it, unless its length framed it.
    std::int64_t end = span.end;
    if (!span.framedByLength) {
      const std::size_t whole = raw.size();
      DropSeparatorLine(raw);
      end -= static_cast<std::int64_t>(whole - raw.size());
    }
    ParseNotes parseNotes;
    GObjectPtr<GMimeMessage> message = ParseRange(stream.get(), span.begin, end, parseNotes);
    const std::string why = WhyRefused(message.get(), parseNotes, raw);
    if (!why.empty()) {
      problems.push_back({file, where + why});
      return true;
    }
    if (EndsBeforeItsClosingBoundary(message.get(), parseNotes, raw))
      problems.push_back({file, where + kOpenEndNote, false});
    const unsigned status = MozillaStatus(message.get());
    if ((status & kMozillaExpunged) != 0) {
      ++expunged;
      return true;
    }
    FileTime markerTime = fileTime;
    MboxMarkerTime(span.marker, markerTime);
    // Where the writer quoted no "From " line of the body, its ">From " lines are as sent.
    const bool quoted = !HasUnquotedFromLine(raw);
    ImportedMessage record;
    BuildMessage(message.get(), std::move(raw), markerTime, folder,
                 folderFlags | ((status & kMozillaRead) != 0 ? kMessageFlagRead : 0), record);
    if (quoted)
      UnquoteFromLines(record.rawText);
    sink(std::move(record));
    return true;
  };
  // Each message is read once the next one is found, so that the last is known as the last.
  std::optional<MboxSpan> last;
  for (MboxSpan span; splitter.Next(span);) {
    if (last && !take(*last))
      return false;
    last = std::move(span);
  }
  if (splitter.failed()) {
    error = std::string("cannot be read: ") + std::strerror(splitter.error());
    return false;
  }
  if (unreadFrom != nullptr)
    *unreadFrom = -1;
  if (last && range.end >= 0 && FileSizeOf(opened.get()) != range.end) {
    // A writer is at work on the file: the message it may be half-way through is read whole
    // next time instead of half now.
    if (unreadFrom != nullptr)
      *unreadFrom = last->from;
    problems.push_back({file,
                        "message " + std::to_string(last->number) +
                            ": the file changed while it was read; this message is read at the "
                            "next sync",
                        false});
  } else if (last && !take(*last)) {
    return false;
  }
  said.NoteFor(file, &problems);
  if (expunged > 0) {
    problems.push_back({file,
                        Counted(expunged, "message") +
                            " left out: deleted in Thunderbird, waiting for the folder to be "
                            "compacted",
                        false});
  }
  return true;
}

bool IsMaildir(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder / "cur", ec) ||
         (std::filesystem::is_directory(folder / "new", ec) &&
          std::filesystem::is_directory(folder / "tmp", ec));
}

std::uint32_t MaildirFlags(std::string_view name, bool inNew, MailFolder folder) {
  std::uint32_t flags = 0;
  const std::size_t info = name.rfind(":2,");
  if (!inNew && info != std::string_view::npos) {
    const std::string_view letters = name.substr(info + 3);
    if (letters.find('S') != std::string_view::npos)
      flags |= kMessageFlagRead;
    if (letters.find('D') != std::string_view::npos)
      flags |= kMessageFlagUnsent;
  }
  if (folder == MailFolder::kDrafts || folder == MailFolder::kOutbox)
    flags |= kMessageFlagUnsent;
  return flags;
}

namespace {

// Deeper than any mail program nests its folders.
constexpr int kDeepestMaildir = 32;

// Whether the folder `name` of `parent` could not be looked into, and why: one this user may
// not enter may well be a Maildir, whose mail would then be left out without a word.
bool CannotLookInto(const SourceFolder& parent, const std::string& name, std::string& why) {
  const std::string cur = name + "/cur";
  struct stat info {};
  if (fstatat(parent.fd(), cur.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno == ENOENT ||
      errno == ENOTDIR) {
    return false;
  }
  why = std::strerror(errno);
  return true;
}

// The Maildirs nested in `folder` without dots ("Sent/", "Archive/2013/"), each into the folder
// its own name stands for, and the folders below them.
void AddNestedMaildirs(const SourceFolder& folder, int depth, std::vector<MaildirFolder>& folders,
                       std::vector<FileProblem>& problems) {
  std::vector<SourceFolder::Entry> entries;
  if (!folder.List(entries))
    problems.push_back(
        {folder.path(), std::string("cannot be listed: ") + std::strerror(errno), false});
  for (const SourceFolder::Entry& entry : entries) {
    const std::string& name = entry.name;
    if (name.starts_with('.') || name == "cur" || name == "new" || name == "tmp")
      continue;
    const std::filesystem::path sub = folder.path() / name;
    if (entry.type == DT_LNK) {
      if (IsMaildir(sub))
        problems.push_back({sub, kLinkPassedOver, false});
      continue;
    }
    if (entry.type != DT_DIR)
      continue;
    const SourceFolder child = folder.OpenChild(name);
    std::string why;
    if (!child.opened()) {
      // Made a link, or gone, since it was listed: nothing of it is lost.
      if (!child.linkPassedOver() && errno != ENOENT)
        problems.push_back({sub, std::string("cannot be listed: ") + std::strerror(errno), false});
      continue;
    }
    if (IsMaildir(sub)) {
      folders.push_back({sub, FolderForMailboxName(name)});
    } else if (CannotLookInto(folder, name, why)) {
      problems.push_back({sub, "cannot be listed: " + why, false});
      continue;
    }
    if (depth < kDeepestMaildir)
      AddNestedMaildirs(child, depth + 1, folders, problems);
  }
}

}  // namespace

std::vector<MaildirFolder> MaildirFolders(const std::filesystem::path& folder,
                                          std::vector<FileProblem>& problems) {
  // A Maildir++ subfolder given on its own ("~/Maildir/.Sent/") still lands in the folder its
  // name stands for.
  const std::string name =
      (folder.has_filename() ? folder : folder.parent_path()).filename().string();
  std::vector<MaildirFolder> folders = {
      {folder, name.starts_with('.') ? FolderForMailboxName(name) : MailFolder::kInbox}};
  const SourceFolder maildir = SourceFolder::OpenNamed(folder);
  std::vector<SourceFolder::Entry> entries;
  if (!maildir.List(entries))
    problems.push_back({folder, std::string("cannot be listed: ") + std::strerror(errno), false});
  for (const SourceFolder::Entry& entry : entries) {
    if (!entry.name.starts_with('.'))
      continue;
    const std::filesystem::path sub = folder / entry.name;
    std::string why;
    if (entry.type == DT_LNK && IsMaildir(sub))
      problems.push_back({sub, kLinkPassedOver, false});
    else if (entry.type == DT_DIR && IsMaildir(sub))
      folders.push_back({sub, FolderForMailboxName(entry.name)});
    else if (entry.type == DT_DIR && CannotLookInto(maildir, entry.name, why))
      problems.push_back({sub, "cannot be listed: " + why, false});
  }
  AddNestedMaildirs(maildir, 0, folders, problems);
  return folders;
}

std::vector<MaildirMessage> ListMaildir(const std::filesystem::path& folder,
                                        std::vector<FileProblem>& problems) {
  std::vector<MaildirMessage> messages;
  std::vector<FileProblem> folderProblems;
  const std::vector<MaildirFolder> folders = MaildirFolders(folder, folderProblems);
  const SourceFolder maildir = SourceFolder::OpenNamed(folder);
  for (const MaildirFolder& mailFolder : folders)
    ListMaildirFolder(maildir, mailFolder, messages, problems);
  problems.insert(problems.end(), folderProblems.begin(), folderProblems.end());
  return messages;
}

void ReadMaildirMessages(const std::vector<MaildirMessage>& messages, const MessageSink& sink,
                         std::vector<FileProblem>& problems) {
  for (const MaildirMessage& message : messages) {
    std::optional<ListedFile> listing;
    if (message.listed)
      listing.emplace(message.file, *message.listed);
    std::string error;
    const bool read = AsciiLower(message.file.extension().string()) == ".emlx"
                          ? ReadEmlxFile(message.file, sink, error, &problems)
                          : CheckMaildirSize(message.file, error) &&
                                ReadMessageFile(message.file, message.folder, message.flags, sink,
                                                error, &problems);
    if (!read) {
      problems.push_back({message.file, error});
    }
  }
}

void ReadMaildir(const std::filesystem::path& folder, const MessageSink& sink,
                 std::vector<FileProblem>& problems) {
  ReadMaildirMessages(ListMaildir(folder, problems), sink, problems);
}

namespace {

// An MH message's number, from its file name; 0 for any other name.
std::uint64_t MhNumber(std::string_view name) {
  std::uint64_t number = 0;
  const auto [end, status] = std::from_chars(name.data(), name.data() + name.size(), number);
  return status == std::errc() && end == name.data() + name.size() && name.front() != '0' ? number
                                                                                          : 0;
}

// The numbers of the "unseen" sequence of an MH folder's ".mh_sequences" ("unseen: 1-3 7"); none
// when the file is missing.
std::vector<std::pair<std::uint64_t, std::uint64_t>> UnseenRanges(
    const std::filesystem::path& folder, bool& known) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  FileStream in;
  std::string error;
  known = in.Open(folder / ".mh_sequences", error);
  std::string line;
  while (std::getline(in, line)) {
    if (AsciiLower(line.substr(0, line.find(':'))) != "unseen")
      continue;
    std::string_view rest = std::string_view(line).substr(line.find(':') + 1);
    while (!rest.empty()) {
      const std::size_t start = rest.find_first_not_of(" \t\r");
      if (start == std::string_view::npos)
        break;
      rest.remove_prefix(start);
      const std::string_view word = rest.substr(0, rest.find_first_of(" \t\r"));
      rest.remove_prefix(word.size());
      const std::size_t dash = word.find('-');
      const std::uint64_t first = MhNumber(word.substr(0, dash));
      const std::uint64_t last =
          dash == std::string_view::npos ? first : MhNumber(word.substr(dash + 1));
      if (first != 0 && last >= first)
        ranges.emplace_back(first, last);
    }
  }
  return ranges;
}

// The numbered files of a folder in number order.
std::vector<std::pair<std::uint64_t, std::filesystem::path>> NumberedFiles(
    const std::filesystem::path& folder, std::string& error) {
  std::vector<std::pair<std::uint64_t, std::filesystem::path>> numbered;
  for (auto& file : SortedEntries(folder, false, nullptr, error)) {
    if (const std::uint64_t number = MhNumber(file.filename().string()); number != 0)
      numbered.emplace_back(number, std::move(file));
  }
  std::sort(numbered.begin(), numbered.end());
  return numbered;
}

}  // namespace

bool IsMhFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)))
    return false;
  if (std::filesystem::is_regular_file(folder / ".mh_sequences", ec))
    return true;
  // Most folders give themselves away at their first entry; only an MH folder is listed whole.
  // So the listing begins with a small block, not the C library's 32 KiB of names.
  const FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0)
    return false;
  std::string lowest;
  std::uint64_t lowestNumber = 0;
  std::vector<char> block(4096);
  for (;;) {
    const ssize_t got = getdents64(fd.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      break;
    for (ssize_t at = 0; at < got;) {
      dirent64 entry;
      std::memcpy(&entry, block.data() + at, offsetof(dirent64, d_name));
      const std::string_view name(block.data() + at + offsetof(dirent64, d_name));
      at += entry.d_reclen;
      unsigned char type = entry.d_type;
      struct stat info {};
      if (type == DT_UNKNOWN && fstatat(fd.get(), name.data(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISREG(info.st_mode) ? DT_REG : DT_DIR;
      if (type != DT_REG)
        continue;
      const std::uint64_t number = MhNumber(name);
      if (number == 0 && !name.starts_with('.') && !name.starts_with(',') && !name.starts_with('#'))
        return false;
      if (number != 0 && (lowestNumber == 0 || number < lowestNumber)) {
        lowestNumber = number;
        lowest.assign(name);
      }
    }
    block.resize(64 * 1024);
  }
  return lowestNumber != 0 && LooksLikeMessageFile(folder / lowest);
}

std::vector<MaildirMessage> ListMhFolder(const std::filesystem::path& folder,
                                         std::vector<FileProblem>& problems) {
  const std::string name =
      (folder.has_filename() ? folder : folder.parent_path()).filename().string();
  const MailFolder mailFolder = FolderForMailboxName(name);
  bool sequencesKnown = false;
  const auto unseen = UnseenRanges(folder, sequencesKnown);
  std::string error;
  std::vector<MaildirMessage> messages;
  for (auto& [number, file] : NumberedFiles(folder, error)) {
    const bool isUnseen = std::any_of(unseen.begin(), unseen.end(), [n = number](const auto& r) {
      return n >= r.first && n <= r.second;
    });
    std::uint32_t flags = sequencesKnown && !isUnseen ? kMessageFlagRead : 0;
    if (mailFolder == MailFolder::kDrafts || mailFolder == MailFolder::kOutbox)
      flags |= kMessageFlagUnsent;
    messages.push_back({std::move(file), mailFolder, flags, std::nullopt});
  }
  if (!error.empty())
    problems.push_back({folder, "cannot be listed: " + error, false});
  return messages;
}

namespace {

bool IsMboxNamed(const std::filesystem::path& folder) {
  return AsciiLower((folder.has_filename() ? folder : folder.parent_path()).extension().string()) ==
         ".mbox";
}

// The .emlx files below `folder`, not those of the mailboxes nested in it.
void AddAppleMessages(const std::filesystem::path& folder, int depth,
                      std::vector<MaildirMessage>& messages, std::vector<FileProblem>& problems) {
  std::string error;
  for (auto& file : SortedEntries(folder, false, nullptr, error)) {
    if (!IsHiddenName(file) && AsciiLower(file.extension().string()) == ".emlx")
      messages.push_back({std::move(file), MailFolder::kInbox, 0, std::nullopt});
  }
  for (auto& sub : SortedEntries(folder, true, nullptr, error)) {
    if (!IsMboxNamed(sub) && depth < kDeepestMaildir)
      AddAppleMessages(sub, depth + 1, messages, problems);
  }
  if (!error.empty())
    problems.push_back({folder, "cannot be listed: " + error, false});
}

// True when a "Messages" folder lies below `folder`, outside the mailboxes nested in it.
bool HoldsAppleMessages(const std::filesystem::path& folder, int depth) {
  std::string error;
  for (const auto& sub : SortedEntries(folder, true, nullptr, error)) {
    if (sub.filename() == "Messages")
      return true;
    if (!IsMboxNamed(sub) && depth < 4 && HoldsAppleMessages(sub, depth + 1))
      return true;
  }
  return false;
}

}  // namespace

bool IsAppleMailbox(const std::filesystem::path& folder) {
  std::error_code ec;
  return IsMboxNamed(folder) &&
         std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)) &&
         !std::filesystem::exists(folder / "mbox", ec) && HoldsAppleMessages(folder, 0);
}

std::vector<MaildirMessage> ListAppleMailbox(const std::filesystem::path& folder,
                                             std::vector<FileProblem>& problems) {
  std::vector<MaildirMessage> messages;
  AddAppleMessages(folder, 0, messages, problems);
  return messages;
}

}  // namespace kovra::import
