/*
 * Turns the rows of GNOME Calls' history into call records for the import. The database is opened
 * and its layout checked before the query runs; each row then becomes a record, counts as in
 * progress, or is skipped with a note. Results pile up in the caller's struct, which is complete
 * only when true is returned.
 */
#include "tools/import/programs/gnome_calls.h"

#include "core/utf.h"
#include "tools/import/programs/iso_time.h"
#include "tools/import/programs/program_database.h"

namespace kovra::import {
namespace {

constexpr const char* kCallsProgram = "GNOME Calls";

// The other party as the call log shows it: a telephone number without its "tel:" scheme, a
// SIP address as it is.
std::u16string NumberOf(const std::string& target) {
  constexpr std::string_view kTel = "tel:";
  if (target.size() >= kTel.size() && target.compare(0, kTel.size(), kTel) == 0)
    return Utf8ToUtf16(target.substr(kTel.size()));
  return Utf8ToUtf16(target);
}

}  // namespace

bool ReadGnomeCalls(const std::filesystem::path& file, GnomeCallsRead& out, std::string& error) {
  const auto database = ProgramDatabase::Open(file, kCallsProgram, error);
  if (database == nullptr)
    return false;
  if (!database->HasTable("calls") ||
      !database->HasColumns("calls", "id,target,inbound,start,answered,end")) {
    error = "not a GNOME Calls history: no calls table of its layout";
    return false;
  }
  // END is an SQL keyword, so the column of that name is quoted. The handle is declared after the
  // database and so is destroyed before it.
  const sqlite::StatementHandle rows = database->Query(
      "SELECT id, target, inbound, start, answered, \"end\" FROM calls ORDER BY id", error);
  if (!rows)
    return false;
  int status;
  while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    const std::string label = "call " + std::to_string(sqlite3_column_int64(row, 0));
    // Tested before the times are parsed: a null end would read as empty text and be skipped as a
    // bad time.
    if (sqlite3_column_type(row, 5) == SQLITE_NULL) {
      ++out.inProgress;
      continue;
    }
    calls::CallRecord call;
    if (!ParseIsoTime(ColumnUtf8(row, 3), call.startTime) ||
        !ParseIsoTime(ColumnUtf8(row, 5), call.endTime) || call.endTime < call.startTime) {
      ++out.skipped;
      out.notes.push_back(label + ": its start or end is not a time: skipped");
      continue;
    }
    const bool answered = sqlite3_column_type(row, 4) != SQLITE_NULL;
    // The answered time matters only for inbound calls: inbound 0 with a null answered is
    // outgoing, inbound 1 with a null answered is missed.
    call.direction = sqlite3_column_int64(row, 2) == 0 ? kCallOutgoing
                     : answered                        ? kCallIncoming
                                                       : kCallMissed;
    call.number = NumberOf(ColumnUtf8(row, 1));
    out.calls.push_back(std::move(call));
  }
  // The loop also ends on an error, with the records read so far still in out; only SQLITE_DONE
  // means the whole table was read.
  if (status != SQLITE_DONE) {
    error = database->StepFailure();
    return false;
  }
  return true;
}

}  // namespace kovra::import
