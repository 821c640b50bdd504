#pragma once
// The backup files that Android phones write of their text messages and call log:
// <smses><sms address= date= type= body= contact_name= .../></smses> and
// <calls><call number= date= duration= type= contact_name= .../></calls>.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/calls/call_log_writer.h"
#include "tools/import/imported_records.h"

namespace kovra::import {

struct PhoneBackup {
  bool isCallLog = false;                 // <calls> rather than <smses>
  std::vector<ImportedMessage> messages;  // from <smses>
  std::vector<calls::CallRecord> calls;   // from <calls>
  // Entries of other kinds, such as the <mms> of multimedia messages, which are left out.
  std::size_t skippedEntries = 0;
};

// Where a backup's entries go as they are read, one at a time.
struct PhoneBackupSink {
  std::function<void(bool callLog)> kind;  // first: <calls> (true) or <smses> (false)
  std::function<void(ImportedMessage&&)> message;
  std::function<void(calls::CallRecord&&)> call;
  // An entry of another kind, such as the <mms> of a multimedia message, left out.
  std::function<void()> other;
};

// Reads a backup entry by entry, handing each to the sink as soon as it is read: memory is
// bounded by the largest entry, not by the file. False, with the reason and its line, when the
// text is not such a backup, is cut, or holds an entry that cannot be read; the entries handed
// out before are then to be dropped.
bool ReadPhoneBackup(std::istream& in, const PhoneBackupSink& sink, std::string& error);

// Reads a whole backup file into out. False as above; then `out` is to be ignored.
bool ReadPhoneBackup(const std::filesystem::path& file, PhoneBackup& out, std::string& error);

// XML parsers turn a character reference to half of a surrogate pair ("&#55357;&#56832;") into
// a three-byte sequence of its own; joins such pairs into the character they stand for, and
// turns a half without its partner into U+FFFD.
std::string JoinSurrogatePairs(std::string_view text);

}  // namespace kovra::import
