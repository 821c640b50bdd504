#include "tools/import/mail_files.h"

#include <fcntl.h>
#include <gmime/gmime.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/utf.h"
#include "tools/import/file_reading.h"
#include "tools/import/source_folder.h"

namespace kovra::import {
namespace {

void InitMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

struct GObjectUnref {
  void operator()(void* object) const {
    if (object != nullptr)
      g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// A stream of the file for the parser, which then reads it in pieces; null, with the reason,
// when it cannot be opened.
GObjectPtr<GMimeStream> OpenFileStream(const std::filesystem::path& file, std::string& error,
                                       std::int64_t begin = 0) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return nullptr;
  }
  InitMime();
  // Owns fd from here; its positions (and the parser's offsets) count from the file's start.
  return GObjectPtr<GMimeStream>(begin == 0 ? g_mime_stream_fs_new(fd)
                                            : g_mime_stream_fs_new_with_bounds(fd, begin, -1));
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

std::unique_ptr<GMimeParserOptions, ParserOptionsFree> NewParserOptions(ParseNotes& notes) {
  std::unique_ptr<GMimeParserOptions, ParserOptionsFree> options(g_mime_parser_options_new());
  // Unencoded 8-bit headers are UTF-8 in newer mail and Windows-1252 in older mail.
  const char* charsets[] = {"UTF-8", "windows-1252", nullptr};
  g_mime_parser_options_set_fallback_charsets(options.get(), charsets);
  g_mime_parser_options_set_warning_callback(options.get(), NoteParserWarning, &notes);
  return options;
}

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

// A body shorter than its Content-Length says is a message cut off, which the parser cannot
// see inside a single-part body.
bool CheckContentLength(GMimeMessage* message, std::string_view raw, std::string& error) {
  // The parser hands Content-* headers on to the message's body part.
  const char* declared = g_mime_object_get_header(GMIME_OBJECT(message), "Content-Length");
  GMimeObject* body = g_mime_message_get_mime_part(message);
  if (declared == nullptr && body != nullptr)
    declared = g_mime_object_get_header(body, "Content-Length");
  if (declared == nullptr)
    return true;
  std::string_view text(declared);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  std::uint64_t length = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (status != std::errc() || end == text.data())
    return true;  // not a length: not a promise
  const std::size_t bodyStart = BodyStart(raw);
  const std::uint64_t bodyBytes = bodyStart == std::string_view::npos ? 0 : raw.size() - bodyStart;
  if (length <= bodyBytes)
    return true;
  error = "cut: its Content-Length is " + std::to_string(length) + " bytes, its body holds " +
          std::to_string(bodyBytes);
  return false;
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
bool BuildMessage(GMimeMessage* message, std::string raw, FileTime timeWithoutDate,
                  MailFolder folder, std::uint32_t flags, ImportedMessage& out,
                  std::string& error) {
  if (!CheckContentLength(message, raw, error))
    return false;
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
  return true;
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

// No mail program writes a header block this large (mail servers cut or refuse far smaller
// ones); a larger one is hostile, and reading it into texts would cost many times its size.
constexpr std::size_t kLargestHeaderBlock = 1 << 20;

bool CheckHeaderBlockSize(std::string_view raw, std::string& error) {
  const std::size_t bodyStart = BodyStart(raw);
  const std::size_t headerBytes = bodyStart == std::string_view::npos ? raw.size() : bodyStart;
  if (headerBytes <= kLargestHeaderBlock)
    return true;
  error = "its header block holds " + std::to_string(headerBytes) +
          " bytes, more than the 1 MiB any mail program writes";
  return false;
}

// The parser holds a message's header block whole, at many times its size, before a check of
// the message could refuse it: an mbox is looked through for an oversized one first.
bool CheckMboxHeaderBlocks(const std::filesystem::path& file, std::int64_t begin,
                           std::string& error) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(begin);
  std::string line;
  bool inHeader = false;
  std::size_t headerBytes = 0;
  for (int index = 0; std::getline(in, line);) {
    if (!inHeader && line.starts_with("From ")) {
      inHeader = true;
      headerBytes = 0;
      ++index;
    } else if (inHeader && (line.empty() || line == "\r")) {
      inHeader = false;
    } else if (inHeader && (headerBytes += line.size() + 1) > kLargestHeaderBlock) {
      error = "message " + std::to_string(index) +
              ": its header block holds more than the 1 MiB any mail program writes";
      return false;
    }
  }
  return true;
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

bool ReadFileRange(std::ifstream& file, std::int64_t begin, std::int64_t end, std::string& out) {
  if (begin < 0 || end < begin)
    return false;
  out.resize(static_cast<std::size_t>(end - begin));
  file.clear();
  file.seekg(begin);
  return static_cast<bool>(file.read(out.data(), static_cast<std::streamsize>(out.size())));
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

constexpr const char* kLinkPassedOver = "a symbolic link: passed over";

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
    const SourceFolder partFolder = mailFolder.OpenChild(part);
    if (partFolder.linkPassedOver()) {
      problems.push_back({partFolder.path(), kLinkPassedOver});
      continue;
    }
    std::vector<SourceFolder::Entry> entries;
    if (!partFolder.opened() || !partFolder.List(entries)) {
      const std::string error = std::strerror(errno);
      problems.push_back({partFolder.path(), "cannot be listed: " + error});
      if (!partFolder.opened())
        continue;
    }
    for (const SourceFolder::Entry& entry : entries) {
      if (entry.type == DT_LNK) {
        problems.push_back({partFolder.path() / entry.name, kLinkPassedOver});
      } else if (entry.type == DT_REG) {
        const std::uint32_t flags =
            MaildirFlags(entry.name, part == std::string_view("new"), folder.mailFolder);
        messages.push_back({partFolder.path() / entry.name, folder.mailFolder, flags});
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

// The largest message file parsed from a copy of its bytes rather than read again.
constexpr std::size_t kParsedFromCopy = 256 * 1024;

bool ReadMessageFile(const std::filesystem::path& file, MailFolder folder, std::uint32_t flags,
                     const MessageSink& sink, std::string& error) {
  // Opened once for the bytes, the time and the parser. O_NONBLOCK: a FIFO must not block the
  // open before it can be refused.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error =
        errno == ENOENT ? "no such file" : std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  InitMime();
  GObjectPtr<GMimeStream> stream(g_mime_stream_fs_new(fd));  // owns fd from here
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return false;
  }
  std::string raw(static_cast<std::size_t>(info.st_size), '\0');
  for (std::size_t got = 0; got < raw.size();) {
    const ssize_t n = pread(fd, raw.data() + got, raw.size() - got, static_cast<off_t>(got));
    if (n <= 0) {
      error = "cannot be read";
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  if (raw.empty()) {
    error = "empty file";
    return false;
  }
  if (!CheckHeaderBlockSize(raw, error))
    return false;
  const FileTime fileTime = FileTimeFromUnixSeconds(
      info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
  // A large message is parsed from the file itself: a stream over `raw` would copy it whole. A
  // small one is parsed from a copy of `raw`, which spares the calls of reading it again.
  if (raw.size() <= kParsedFromCopy)
    stream.reset(g_mime_stream_mem_new_with_buffer(raw.data(), raw.size()));
  ParseNotes notes;
  const auto options = NewParserOptions(notes);
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
  GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
  if (notes.truncated && IsWholeHeaderOnlyMessage(raw))
    notes.truncated = false;
  if (message == nullptr || notes.truncated) {
    // With the header block whole, what ends early is a multipart body: a download cut at that
    // point looks the same as a writer that left out the closing boundary.
    error = notes.truncated && BodyStart(raw) != std::string_view::npos
                ? "cut inside a MIME part: its multipart body ends before the closing boundary"
                : WhyNotParsed(notes);
    return false;
  }
  ImportedMessage record;
  if (!BuildMessage(message.get(), std::move(raw), fileTime, folder, flags, record, error)) {
    return false;
  }
  sink(std::move(record));
  return true;
}

bool LooksLikeMbox(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char start[5] = {};
  return in.read(start, sizeof start) && std::memcmp(start, "From ", sizeof start) == 0;
}

// Where the first "From " line at or after `begin` starts, after blank lines only; -1 when
// something else comes first.
std::int64_t FirstFromLine(std::ifstream& in, std::uint64_t begin) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(begin));
  std::int64_t at = static_cast<std::int64_t>(begin);
  char c = 0;
  while (in.get(c) && (c == '\n' || c == '\r'))
    ++at;
  char rest[4] = {};
  if (!in || c != 'F' || !in.read(rest, sizeof rest) || std::memcmp(rest, "rom ", 4) != 0)
    return -1;
  return at;
}

bool ReadMboxFile(const std::filesystem::path& file, const MessageSink& sink, std::string& error,
                  const MboxRange& range) {
  std::ifstream rawFile(file, std::ios::binary);
  if (!rawFile) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  const std::int64_t begin = range.begin == 0 ? 0 : FirstFromLine(rawFile, range.begin);
  if (range.begin == 0 ? !LooksLikeMbox(file) : begin < 0) {
    error = range.begin == 0 ? "not an mbox file: it does not begin with a \"From \" line"
                             : "no \"From \" line where the last read ended, at byte " +
                                   std::to_string(range.begin);
    return false;
  }
  if (!CheckMboxHeaderBlocks(file, begin, error))
    return false;
  GObjectPtr<GMimeStream> stream = OpenFileStream(file, error, begin);
  if (stream == nullptr)
    return false;
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
  ParseNotes notes;
  const auto options = NewParserOptions(notes);
  const MailFolder folder = FolderForMailboxName(MailboxNameOf(file));
  const FileTime fileTime = FileModifiedTime(file);
  for (int index = 1; !g_mime_parser_eos(parser.get()); ++index) {
    notes = ParseNotes();
    const std::string where = "message " + std::to_string(index) + ": ";
    GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
    if (message == nullptr || notes.truncated) {
      error = where + WhyNotParsed(notes);
      return false;
    }
    std::string raw;
    if (!ReadFileRange(rawFile, g_mime_parser_get_headers_begin(parser.get()),
                       g_mime_parser_tell(parser.get()), raw)) {
      error = where + "its text cannot be read back";
      return false;
    }
    DropSeparatorLine(raw);
    FileTime markerTime = fileTime;
    std::unique_ptr<char, decltype(&g_free)> marker(g_mime_parser_get_mbox_marker(parser.get()),
                                                    &g_free);
    if (marker != nullptr)
      MboxMarkerTime(marker.get(), markerTime);
    ImportedMessage record;
    if (!BuildMessage(message.get(), std::move(raw), markerTime, folder, 0, record, error)) {
      error = where + error;
      return false;
    }
    UnquoteFromLines(record.rawText);
    sink(std::move(record));
  }
  return true;
}

bool IsMaildir(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder / "cur", ec) &&
         std::filesystem::is_directory(folder / "new", ec);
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
    problems.push_back({folder, std::string("cannot be listed: ") + std::strerror(errno)});
  for (const SourceFolder::Entry& entry : entries) {
    if (!entry.name.starts_with('.'))
      continue;
    const std::filesystem::path sub = folder / entry.name;
    if (entry.type == DT_LNK && IsMaildir(sub))
      problems.push_back({sub, kLinkPassedOver});
    else if (entry.type == DT_DIR && IsMaildir(sub))
      folders.push_back({sub, FolderForMailboxName(entry.name)});
  }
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
    std::string error;
    if (!CheckMaildirSize(message.file, error) ||
        !ReadMessageFile(message.file, message.folder, message.flags, sink, error)) {
      problems.push_back({message.file, error});
    }
  }
}

void ReadMaildir(const std::filesystem::path& folder, const MessageSink& sink,
                 std::vector<FileProblem>& problems) {
  ReadMaildirMessages(ListMaildir(folder, problems), sink, problems);
}

}  // namespace kovra::import
