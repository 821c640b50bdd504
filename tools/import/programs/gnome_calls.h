#pragma once
// GNOME Calls' call history: ~/.local/share/calls/records.db, an SQLite database in WAL mode
// that the program keeps open while it runs. The layout is in docs/program-sources.md.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/calls/call_log_writer.h"

namespace kovra::import {

struct GnomeCallsRead {
  std::vector<calls::CallRecord> calls;  // ended calls, in the order GNOME Calls added them
  // Calls still going on: taken by a sync after they end (the program then writes the file).
  std::size_t inProgress = 0;
  // Rows that name no moment, each with a note.
  std::size_t skipped = 0;
  std::vector<std::string> notes;
};

// Reads the ended calls. False, with the reason, when the file is busy, half-written, damaged
// or not GNOME Calls' history.
bool ReadGnomeCalls(const std::filesystem::path& file, GnomeCallsRead& out, std::string& error);

}  // namespace kovra::import
