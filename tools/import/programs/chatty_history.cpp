#include "tools/import/programs/chatty_history.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "core/utf.h"
#include "tools/import/programs/program_database.h"

namespace kovra::import {
namespace {

constexpr const char* kChattyProgram = "Chatty";

// Chatty's own numbers for what a row is (chatty-history.c).
constexpr std::int64_t kDirectionIn = 1, kDirectionOut = -1;
constexpr std::int64_t kStatusDraft = 1, kStatusSendingFailed = 6;
constexpr std::int64_t kThreadDirect = 0;
constexpr std::int64_t kLatestUnixSeconds = 910'692'730'000;

// The SMS and MMS threads belong to accounts of these protocols (1 SMS and MMS through the
// modem, 2 MMS); the others are chats (XMPP, Matrix, Telegram, SIP).
constexpr const char* kMessages =
    "SELECT messages.id, messages.direction, messages.time, messages.status, messages.body,"
    " messages.subject, sender.username, sender.alias, threads.id, threads.name, threads.alias,"
    " threads.type, threads.last_read_id"
    " FROM messages"
    " JOIN threads ON threads.id = messages.thread_id"
    " JOIN accounts ON accounts.id = threads.account_id"
    " LEFT JOIN users AS sender ON sender.id = messages.sender_id"
    " WHERE accounts.protocol IN (1, 2)"
    " ORDER BY messages.time, messages.id";

constexpr const char* kMembers =
    "SELECT thread_members.thread_id, users.username FROM thread_members"
    " JOIN users ON users.id = thread_members.user_id ORDER BY thread_members.id";

// A header line's value: a line break in it would end the header early.
std::string HeaderValue(std::string value) {
  std::replace_if(
      value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return value;
}

bool HasLayout(const ProgramDatabase& database, std::string& error) {
  const std::int64_t layout = database.UserVersion();
  if (!database.HasTable("messages") || !database.HasTable("threads")) {
    error = "not a Chatty history: no messages or threads table";
    return false;
  }
  if (layout != kChattyHistoryLayout ||
      !database.HasColumns("messages",
                           "id,thread_id,sender_id,body,direction,time,status,subject") ||
      !database.HasColumns("threads", "id,name,alias,account_id,type,last_read_id") ||
      !database.HasColumns("accounts", "id,protocol") ||
      !database.HasColumns("users", "id,username,alias") ||
      !database.HasColumns("thread_members", "thread_id,user_id")) {
    error = "a Chatty history of layout " + std::to_string(layout) + "; layout " +
            std::to_string(kChattyHistoryLayout) + " (Chatty 0.7) is read";
    return false;
  }
  return true;
}

// The numbers of each thread's members, joined as a message's address.
bool ReadMembers(const ProgramDatabase& database,
                 std::unordered_map<std::int64_t, std::string>& members, std::string& error) {
  const sqlite::StatementHandle rows = database.Query(kMembers, error);
  if (!rows)
    return false;
  int status;
  while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
    std::string& joined = members[sqlite3_column_int64(rows.get(), 0)];
    joined += (joined.empty() ? "" : ", ") + ColumnUtf8(rows.get(), 1);
  }
  if (status != SQLITE_DONE) {
    error = database.StepFailure();
    return false;
  }
  return true;
}

}  // namespace

bool ReadChattyHistory(const std::filesystem::path& file, std::vector<ImportedMessage>& out,
                       std::string& error) {
  const auto database = ProgramDatabase::Open(file, kChattyProgram, error);
  if (database == nullptr || !HasLayout(*database, error))
    return false;
  std::unordered_map<std::int64_t, std::string> members;
  if (!ReadMembers(*database, members, error))
    return false;
  const sqlite::StatementHandle rows = database->Query(kMessages, error);
  if (!rows)
    return false;
  int status;
  while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    const std::int64_t direction = sqlite3_column_int64(row, 1);
    const std::int64_t state = sqlite3_column_int64(row, 3);
    if ((direction != kDirectionIn && direction != kDirectionOut) || state == kStatusDraft)
      continue;
    ImportedMessage message;
    // A time a file time cannot hold (before 1601, past the year 30827) is no time.
    const std::int64_t seconds = sqlite3_column_int64(row, 2);
    if (seconds > -kFileTimeUnixEpochSeconds && seconds < kLatestUnixSeconds)
      message.deliveryTime = FileTimeFromUnixSeconds(seconds);
    const std::int64_t thread = sqlite3_column_int64(row, 8);
    const std::string threadName = ColumnUtf8(row, 9);
    const std::string threadAlias = ColumnUtf8(row, 10);
    const bool direct = sqlite3_column_int64(row, 11) == kThreadDirect;
    std::string address;
    if (direction == kDirectionIn) {
      message.folder = MailFolder::kInbox;
      address = ColumnUtf8(row, 6);
      if (address.empty())
        address = threadName;
      std::string name = ColumnUtf8(row, 7);
      if (name.empty() && direct)
        name = threadAlias;
      message.senderName = Utf8ToUtf16(name);
      // Chatty counts a thread's messages from its last_read_id on as unread; a thread
      // without one has none unread.
      const bool unread = sqlite3_column_type(row, 12) != SQLITE_NULL &&
                          sqlite3_column_int64(row, 0) >= sqlite3_column_int64(row, 12);
      if (!unread)
        message.flags |= kMessageFlagRead;
    } else {
      // A text that failed to go out stays in Sent Items, marked unsent: Chatty changes a
      // message's status in place when it tries again, and the store knows a text again only
      // in the folder it first went into.
      const bool failed = state == kStatusSendingFailed;
      message.folder = MailFolder::kSentItems;
      message.flags = kMessageFlagRead | (failed ? kMessageFlagUnsent : 0);
      const auto found = members.find(thread);
      address = found != members.end() ? found->second : threadName;
      message.senderName = Utf8ToUtf16(threadAlias);
    }
    message.senderAddress = Utf8ToUtf16(address);
    const std::string body = ColumnUtf8(row, 4);
    const std::string subject = ColumnUtf8(row, 5);
    message.subject = Utf8ToUtf16(body.empty() ? subject : body);
    message.rawText =
        (direction == kDirectionIn ? "From: " : "To: ") + HeaderValue(address) + "\r\n" +
        (subject.empty() ? "" : "Subject: " + HeaderValue(subject) + "\r\n") + "\r\n" + body;
    out.push_back(std::move(message));
  }
  if (status != SQLITE_DONE) {
    error = database->StepFailure();
    return false;
  }
  return true;
}

}  // namespace kovra::import
