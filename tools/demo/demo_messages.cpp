/*
 * Writes generated e-mails and text messages into a device's messaging store through one
 * MessagingStoreWriter. For each message it steps back in time, derives the folder from the
 * message's index, draws the other party and the content, builds the raw text and hands everything
 * to AddMessage. One Sequence serves both loops, so each draw influences what follows it, and
 * adding, removing or reordering a draw changes the later messages. Nothing is committed until
 * both loops have finished; an earlier return drops the writer and with it the whole batch.
 */
#include "tools/demo/demo_messages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "core/utf.h"
#include "platform/message_store.h"
#include "platform/messaging/messaging_store_writer.h"

namespace kovra::demo {
namespace {

using messaging::FolderKind;

struct Person {
  const char* name;     // UTF-8
  const char* address;  // e-mail address
  const char* number;   // phone number as the phone wrote it
};

constexpr Person kPeople[] = {
    {"Anna Lindqvist", "anna.lindqvist@example.se", "+46 8 555 012 34"},
    {"Bernard O'Neill", "bernard@oneill.example.ie", "(555) 013-4477"},
    {"Chen Weiling", "weiling.chen@example.cn", "555-0188"},
    {"Dolores García", "dolores.garcia@example.es", "+34 91 555 0142"},
    {"Émilie Moreau", "emilie.moreau@example.fr", "+33 1 55 50 12 12"},
    {"Frank Mellor", "FRANK.MELLOR@EXAMPLE.COM", "5550199"},
    {"Grace Holloway", "grace@holloway.example.org", "+1 (555) 010-1906"},
    {"Hiroshi Tanabe", "tanabe@example.jp", "+81 3-5550-1234"},
    {"Ingrid Bergström", "ingrid.b@example.no", "555 0123"},
    {"Jomo Wanjiru", "jomo.wanjiru@example.ke", "+254 20 555 0101"},
};
// Stands on one side of every message: the sender in Sent Items, Drafts and Outbox, the recipient
// in Inbox and Deleted Items.
constexpr Person kOwner = {"Pat Owner", "pat.owner@example.net", "+1 555 0100"};

constexpr const char* kSubjects[] = {
    "Quarterly budget review",  "Lunch on Friday?",        "Re: Project timeline",
    "Flight details for March", "Invoice 2026-114",        "Minutes of the board meeting",
    "Photos from the trip",     "Fwd: Conference program", "Your order has shipped",
    "Re: Re: Weekend plans",    "Holiday schedule",        "Welcome to the team",
};

constexpr const char* kWords[] = {
    "the",     "meeting", "budget", "report", "please", "review",  "attached", "schedule",
    "project", "team",    "thanks", "call",   "office", "weekend", "travel",   "draft",
    "numbers", "client",  "update", "before", "after",  "agenda",  "summary",  "coffee",
    "garden",  "train",   "ticket", "museum", "river",  "concert", "weather",  "invoice",
};

// Latin-1 words, so that raw texts hold 8-bit bytes as real mail does.
constexpr const char* kLatin1Words[] = {"caf\xe9", "se\xf1or", "gr\xfc\xdf", "na\xefve", "\xc5sa"};

constexpr const char* kTextMessages[] = {
    "Running 10 minutes late, sorry!",
    "Can you pick up milk on the way home?",
    "Meeting moved to 3pm, room B.",
    "Happy birthday! 🎉",
    "Call me when you land.",
    "Dinner at 8? I booked the Thai place.",
    "Your parcel 4711 is ready for pickup.",
    "ok",
    "Did you see the game last night?",
    "Flight LH 2024 boards at gate 22.",
    "Ne pas oublier: réunion demain à 9h.",
    "The code for the door is 1357.",
};

// A small fixed generator: the demo must not change between runs or machines.
class Sequence {
 public:
  // Returns the top 31 bits of the state, because the low bits of a generator that works modulo
  // 2^64 repeat after short periods.
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Gives 0 to bound - 1. The bound must not be 0 and must fit in 32 bits, as it is narrowed
  // before the remainder is taken.
  std::uint32_t Below(std::size_t bound) {
    return static_cast<std::uint32_t>(Next() % static_cast<std::uint32_t>(bound));
  }

 private:
  std::uint64_t state_ = 0x6d657373616765ull;
};

// The newest message: 1 December 2026, 00:00 UTC.
FileTime NewestTime() {
  FileTime time = 0;
  // The third field is the day of the week, 2 for Tuesday, and the fourth is the day of the month.
  SystemTimeToFileTime(SystemTime{2026, 12, 2, 1, 0, 0, 0, 0}, time);
  return time;
}
constexpr FileTime kMinute = 60 * kFileTimeTicksPerSecond;

// Where message i of a store goes: most to the Inbox, some to each other folder.
FolderKind FolderFor(std::size_t i) {
  // Of 20 messages in a row, 12 go to the Inbox, 3 to Sent Items, 2 each to Drafts and Deleted
  // Items and 1 to the Outbox. The Outbox is reached at index 9 first, so a store needs at least
  // ten messages to fill all five folders.
  switch (i % 10) {
    case 3:
      return FolderKind::kSentItems;
    case 5:
      return FolderKind::kDrafts;
    case 7:
      return FolderKind::kDeletedItems;
    case 9:
      return i % 20 == 9 ? FolderKind::kOutbox : FolderKind::kSentItems;
    default:
      return FolderKind::kInbox;
  }
}

bool IsUnsent(FolderKind folder) {
  return folder == FolderKind::kDrafts || folder == FolderKind::kOutbox;
}

// Ends the line with CR LF, as mail requires. The value is written unfolded and must not hold a
// line break, which would start a new header or end the header block.
void AppendHeader(std::string& raw, const char* name, const std::string& value) {
  raw.append(name).append(": ").append(value).append("\r\n");
}

std::string Mailbox(const Person& person) {
  return std::string(person.name) + " <" + person.address + ">";
}

// An RFC 5322 date of a universal FILETIME.
std::string MailDate(FileTime time) {
  SystemTime t{};
  FileTimeToSystemTime(time, t);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  // The remainders keep both lookups inside their tables even for a zeroed t: month 12 gives 23 %
  // 12 = 11, "Dec", and month 0 gives 11 as well. The offset is fixed at +0000 because the time is
  // universal. Midnight on 1 December 2026 reads "Tue, 1 Dec 2026 00:00:00 +0000".
  std::snprintf(text, sizeof text, "%s, %u %s %u %02u:%02u:%02u +0000", kDays[t.dayOfWeek % 7],
                t.day, kMonths[(t.month + 11) % 12], t.year, t.hour, t.minute, t.second);
  return text;
}

// Builds a complete message: headers, a blank line, a greeting, random words up to the wanted size
// and a signature. The size counts the headers too; if they and the greeting already reach it, no
// words are added. The signature comes on top of it.
std::string EmailRawText(Sequence& random, const Person& from, const Person& to,
                         const std::string& subject, FileTime date, std::size_t size,
                         bool replyToFirst) {
  std::string raw;
  AppendHeader(raw, "From", Mailbox(from));
  // A Reply-To header before the To header is what the recipients test meets in real mail.
  if (replyToFirst)
    AppendHeader(raw, "Reply-To", "Team list <team@lists.example.com>");
  AppendHeader(raw, "To", Mailbox(to));
  AppendHeader(raw, "Subject", subject);
  AppendHeader(raw, "Date", MailDate(date));
  AppendHeader(raw, "MIME-Version", "1.0");
  AppendHeader(raw, "Content-Type", "text/plain; charset=ISO-8859-1");
  AppendHeader(raw, "Content-Transfer-Encoding", "8bit");
  // The empty line ends the headers; without it the greeting would be read as part of them.
  raw.append("\r\n");
  raw.append("Hello ").append(to.name).append(",\r\n\r\n");
  std::size_t column = 0;
  while (raw.size() < size) {
    // About one word in 16 comes from the Latin-1 list, whose bytes match the charset declared
    // above but are not valid UTF-8. A new word there needs care: a hex escape swallows every hex
    // digit after it, so a following letter from a to f needs a split literal.
    const char* word = random.Below(16) == 0 ? kLatin1Words[random.Below(std::size(kLatin1Words))]
                                             : kWords[random.Below(std::size(kWords))];
    raw.append(word);
    column += std::strlen(word) + 1;
    // The break replaces the blank after the word that passes column 72. Words have at most 8
    // letters, so a line stays within 80 characters.
    if (column > 72) {
      raw.append("\r\n");
      column = 0;
    } else {
      raw.push_back(' ');
    }
  }
  raw.append("\r\n\r\n-- \r\n").append(from.name).append("\r\n");
  return raw;
}

}  // namespace

bool WriteDemoMessages(const std::filesystem::path& deviceFolder, const DemoMessageCounts& counts,
                       std::string& error) {
  std::unique_ptr<messaging::MessagingStoreWriter> writer =
      messaging::MessagingStoreWriter::Open(messaging::MessagingDatabasePath(deviceFolder), error);
  if (!writer)
    return false;
  // A writer destroyed before Commit takes back what it wrote.
  if (!writer->Begin(error))
    return false;
  const std::optional<std::int64_t> home = writer->OpenOrCreateStore(u"Home Mail", error);
  // Each store is opened only if the one before succeeded, so error keeps the first reason, and
  // testing sms alone proves that home and work hold values too.
  const std::optional<std::int64_t> work =
      home ? writer->OpenOrCreateStore(u"Work Mail", error) : std::nullopt;
  const std::optional<std::int64_t> sms =
      work ? writer->OpenOrCreateStore(u"SMS", error) : std::nullopt;
  if (!sms)
    return false;

  Sequence random;
  // Counts both ends of the range: 400 to 16384 gives 15985 sizes, and the largest draw, 15984,
  // leads back to 16384. When the maximum is not above the minimum, a spread of 1 makes each size
  // the minimum and avoids an unsigned wrap or a bound of 0.
  const std::size_t spread =
      counts.maxRawBytes > counts.minRawBytes ? counts.maxRawBytes - counts.minRawBytes + 1 : 1;
  FileTime time = NewestTime();
  for (std::size_t i = 0; i < counts.emails; ++i) {
    // Steps back 30 to 629 minutes, about five and a half hours on average, before the first
    // message too.
    time -= (30 + random.Below(600)) * kMinute;
    // The stores take turns by i % 2 below, so i / 2 is the message's index within its own store.
    // With i itself, Home Mail would see even numbers only, and FolderFor sends all of those to
    // the Inbox.
    const FolderKind folder = FolderFor(i / 2);
    const bool sent = folder == FolderKind::kSentItems || IsUnsent(folder);
    const Person& other = kPeople[random.Below(std::size(kPeople))];
    const Person& from = sent ? kOwner : other;
    const Person& to = sent ? other : kOwner;
    const std::string subject = kSubjects[random.Below(std::size(kSubjects))];
    const std::size_t size = counts.minRawBytes + random.Below(spread);
    const std::string raw =
        EmailRawText(random, from, to, subject, time, size, random.Below(5) == 0);

    const std::u16string subjectText = Utf8ToUtf16(subject);
    const std::u16string senderName = Utf8ToUtf16(from.name);
    const std::u16string senderAddress = Utf8ToUtf16(from.address);
    messaging::NewMessage message;
    message.subject = subjectText;
    message.senderName = senderName;
    message.senderAddress = senderAddress;
    message.flags = IsUnsent(folder) ? MSGFLAG_UNSENT : 0;
    if (!IsUnsent(folder))
      message.deliveryTime = time;
    // The span only points into raw, so raw has to stay alive and unchanged until AddMessage
    // returns.
    message.rawText = std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    if (!writer->AddMessage(i % 2 == 0 ? *home : *work, folder, message, error))
      return false;
  }

  // The texts start again from the newest time, so they overlap the e-mails in time. The generator
  // is not reset: another number of e-mails also changes the texts that follow.
  time = NewestTime();
  for (std::size_t i = 0; i < counts.textMessages; ++i) {
    time -= (5 + random.Below(400)) * kMinute;
    // All texts go to one store, so the index is used undivided here.
    const FolderKind folder = FolderFor(i);
    const bool sent = folder == FolderKind::kSentItems || IsUnsent(folder);
    const Person& other = kPeople[random.Below(std::size(kPeople))];
    const Person& from = sent ? kOwner : other;
    const char* text = kTextMessages[random.Below(std::size(kTextMessages))];
    // The raw text of a text message: the other party's number, a blank line, the text.
    const std::string raw =
        std::string(sent ? "To: " : "From: ") + other.number + "\r\n\r\n" + text;

    const std::u16string textUtf16 = Utf8ToUtf16(text);
    const std::u16string senderName = Utf8ToUtf16(from.name);
    const std::u16string senderNumber = Utf8ToUtf16(from.number);
    messaging::NewMessage message;
    // The subject carries the whole text of the message, and the sender's address below carries a
    // phone number.
    message.subject = textUtf16;
    message.senderName = senderName;
    message.senderAddress = senderNumber;
    message.flags = IsUnsent(folder) ? MSGFLAG_UNSENT : 0;
    if (!IsUnsent(folder))
      message.deliveryTime = time;
    message.rawText = std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    if (!writer->AddMessage(*sms, folder, message, error))
      return false;
  }
  return writer->Commit(error);
}

}  // namespace kovra::demo
