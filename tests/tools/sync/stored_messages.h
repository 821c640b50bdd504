#pragma once
// What the sync tests read back of a device's message store, straight from its database.

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/messaging/messaging_schema.h"

namespace kovra::sync {

// How many stored messages begin their subject with each first letter.
inline std::map<char, int> MessagesBySubjectLetter(const std::filesystem::path& device) {
  std::map<char, int> counts;
  sqlite3* db = nullptr;
  // Read-write, as a writer opens it: a transaction cut off by a kill is rolled back first.
  if (sqlite3_open_v2(messaging::MessagingDatabasePath(device).c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT substr(subject, 1, 1), count(*) FROM message GROUP BY 1", -1,
                       &rows, nullptr);
    while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
      const auto* letter = sqlite3_column_text(rows, 0);
      counts[letter != nullptr && *letter != 0 ? static_cast<char>(*letter) : '?'] =
          sqlite3_column_int(rows, 1);
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return counts;
}

// The raw text of every stored message, in the order they were stored.
inline std::vector<std::string> StoredRawTexts(const std::filesystem::path& device) {
  std::vector<std::string> texts;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(messaging::MessagingDatabasePath(device).c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT raw_text FROM message ORDER BY id", -1, &rows, nullptr);
    while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, 0));
      texts.emplace_back(bytes != nullptr ? bytes : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return texts;
}

}  // namespace kovra::sync
