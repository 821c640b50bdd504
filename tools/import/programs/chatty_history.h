#pragma once
// Chatty's message history: ~/.purple/chatty/db/chatty-history.db, an SQLite database (history
// layout 4, Chatty 0.7) holding its SMS and MMS threads beside its chats of other protocols.
// The layout and how each message is taken are in docs/program-sources.md.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/import/imported_records.h"

namespace kovra::import {

// The history layout (PRAGMA user_version) that Chatty 0.7 writes.
inline constexpr int kChattyHistoryLayout = 4;

// Reads the text messages of the SMS and MMS threads, oldest first: received ones into the
// Inbox, sent ones into Sent Items (those that failed to go out marked unsent). Drafts,
// Chatty's own notices and the chats of other protocols are left out. False, with the reason,
// when the file is busy, half-written, damaged or not a Chatty history of that layout.
bool ReadChattyHistory(const std::filesystem::path& file, std::vector<ImportedMessage>& out,
                       std::string& error);

}  // namespace kovra::import
