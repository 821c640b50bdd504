// The Contact, Appointment and Tasks searches over a large personal-information store against
// the floor a bare SQLite scan sets: the same rows in the same order with the same columns
// read. Prints the medians and the ratios.
//
//   pim_search_bench [--contacts N] [--appointments N] [--tasks N] [--runs R] [--device DIR]
//                    [--tsv] [--clock wall|cpu]
//
// With --device the store of the device in DIR is searched, generated there when missing and
// kept; without it, it is made in a temporary folder and removed at the end. --tsv prints one
// line per search instead: name, search ms, floor ms, tab-separated.

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_device.h"
#include "bench/store_bench_arguments.h"
#include "bench/store_bench_clock.h"
#include "core/search_request.h"
#include "core/text.h"
#include "options/search_options.h"
#include "platform/host/host_device.h"
#include "platform/pim/pim_database.h"
#include "search/pim/appointment_search.h"
#include "search/pim/contact_search.h"
#include "search/pim/task_search.h"
#include "tools/demo/demo_pim.h"

namespace {

using kovra::PimFolderKind;
using kovra::PimProperty;
using kovra::bench::Median;
using kovra::bench::TimeMilliseconds;

// A query that no text of the generated store holds.
constexpr char16_t kQuery[] = u"zqxj";

// The columns a search reads, by property.
std::string ColumnsOf(PimFolderKind kind, std::initializer_list<PimProperty> properties) {
  std::string columns;
  // The outer loop runs over the requested properties, so the columns come out in the caller's
  // order and not in that of the folder's property table. BareScan relies on this: date properties
  // have to be passed last. A property the folder kind does not list adds no column.
  for (PimProperty property : properties) {
    for (const kovra::PimPropertyInfo& info : kovra::PimFolderProperties(kind)) {
      if (info.property != property)
        continue;
      if (!columns.empty())
        columns += ", ";
      columns += info.column;
    }
  }
  return columns;
}

// Every row in store order, every column the search reads, touched so nothing is skipped.
[[gnu::noinline]] std::size_t BareScan(const std::filesystem::path& database, PimFolderKind kind,
                                       const std::string& columns, int dateColumns) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  std::string sql =
      "SELECT " + columns + " FROM " + kovra::pim::PimTableName(kind) + " ORDER BY id";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr);
  std::size_t touched = 0;
  // Taken from the prepared statement, so the column list can change without a second number to
  // keep in step.
  const int count = sqlite3_column_count(rows);
  while (sqlite3_step(rows) == SQLITE_ROW) {
    // The last dateColumns columns are read as numbers and those before them as text. Appointment
    // has 6 columns and 2 dates, so 0 to 3 are text and 4 to 5 are dates; Contact has 0 dates, so
    // its 24 columns are all text and the second loop does nothing.
    for (int column = 0; column < count - dateColumns; ++column) {
      // Asking for the UTF-16 text first makes SQLite do any conversion, and the byte count then
      // refers to that converted text. A NULL column gives a null pointer and adds nothing.
      if (sqlite3_column_text16(rows, column) != nullptr) {
        touched += static_cast<std::size_t>(sqlite3_column_bytes16(rows, column));
      }
    }
    for (int column = count - dateColumns; column < count; ++column) {
      // The low bit is enough to make the result depend on the value read, and it keeps the dates
      // from swamping the sum.
      touched += static_cast<std::size_t>(sqlite3_column_double(rows, column)) & 1;
    }
  }
  // The statement has to go before the connection: sqlite3_close refuses to close while a prepared
  // statement is still open.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return touched;
}

// One line of the report. The search and the pointer to its hit count drive the timed search;
// kind, columns and dateColumns describe the matching bare scan. dateColumns must equal the number
// of date properties at the end of columns, or BareScan reads dates as text or text as numbers.
struct Bench {
  const char* name;
  void (*search)(char16_t*);
  std::int32_t* count;
  PimFolderKind kind;
  std::string columns;
  int dateColumns;
};

}  // namespace

// Prepares a device folder with a store in it, then times each search and its bare scan in turn
// and prints their medians. The exit code is 2 for unusable arguments, 1 when the folder or the
// store cannot be made, and 0 otherwise.
int main(int argc, char** argv) {
  kovra::demo::DemoPimCounts counts{100000, 50000, 50000};
  kovra::bench::StoreBenchArguments arguments;
  arguments.runs = 5;
  if (!kovra::bench::ReadStoreBenchArguments(argc, argv,
                                             {{"--contacts", &counts.contacts},
                                              {"--appointments", &counts.appointments},
                                              {"--tasks", &counts.tasks}},
                                             arguments)) {
    return 2;
  }
  const int runs = arguments.runs;
  std::filesystem::path device = arguments.device;
  const bool tsv = arguments.tsv;

  bool temporaryDevice = false;
  device = kovra::bench::BenchDeviceFolder(device, "kovra-bench-pim", temporaryDevice);
  if (device.empty())
    return 1;
  const std::filesystem::path database = kovra::pim::PimDatabasePath(device);
  // Only a missing store is generated, so the counts have no effect on one kept from an earlier
  // run.
  if (!std::filesystem::exists(database)) {
    std::string error;
    if (!kovra::demo::WriteDemoPim(device, counts, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  using P = PimProperty;
  // Each column list has to name what its search reads under the options set below. When a search
  // starts to read another property, add it here too, before the dates if it is text; otherwise
  // the floor covers less work than the search and the ratio loses its meaning.
  const Bench benches[] = {
      {"Contact", kovra::SearchContacts, &kovra::contactResultCount, kovra::kPimFolderContacts,
       // The 24 properties of the six groups: every group is switched on below.
       ColumnsOf(kovra::kPimFolderContacts, {P::kFirstName,
                                             P::kLastName,
                                             P::kChildren,
                                             P::kSpouse,
                                             P::kTitle,
                                             P::kSuffix,
                                             P::kHomeTelephoneNumber,
                                             P::kHome2TelephoneNumber,
                                             P::kHomeFaxNumber,
                                             P::kHomeAddressStreet,
                                             P::kHomeAddressCity,
                                             P::kCompanyName,
                                             P::kBusinessTelephoneNumber,
                                             P::kBusiness2TelephoneNumber,
                                             P::kBusinessFaxNumber,
                                             P::kBusinessAddressStreet,
                                             P::kBusinessAddressCity,
                                             P::kAssistantName,
                                             P::kAssistantTelephoneNumber,
                                             P::kEmail1Address,
                                             P::kEmail2Address,
                                             P::kWebPage,
                                             P::kBody,
                                             P::kCategories}),
       0},
      {"Appointment", kovra::SearchAppointments, &kovra::appointmentResultCount,
       kovra::kPimFolderCalendar,
       ColumnsOf(kovra::kPimFolderCalendar,
                 {P::kSubject, P::kLocation, P::kCategories, P::kBody, P::kStart, P::kEnd}),
       2},
      {"Tasks", kovra::SearchTasks, &kovra::taskResultCount, kovra::kPimFolderTasks,
       ColumnsOf(kovra::kPimFolderTasks, {P::kSubject, P::kBody, P::kStartDate, P::kDueDate}), 2},
  };

  {
    // The enclosing block ends the host's lifetime before a temporary device folder is removed.
    kovra::HostDevice host(device);
    // The defaults come first so that they cannot undo the switches set after them.
    kovra::ApplyDefaultOptions();
    // These switches widen the searches to the notes, categories, web and body columns that the
    // bare scans read as well.
    kovra::searchOptions.contactEmailWeb = kovra::searchOptions.contactNotes = 1;
    kovra::searchOptions.contactCategories = 1;
    kovra::searchOptions.appointmentText = kovra::searchOptions.taskText = 1;
    kovra::searchRequest.matchCase = 0;
    if (!tsv) {
      std::printf(
          "contacts %zu, appointments %zu, tasks %zu, runs %d, medians; every group and "
          "text option on, match case off\n",
          counts.contacts, counts.appointments, counts.tasks, runs);
    }
    for (const Bench& bench : benches) {
      // Samples and checksum start afresh for each search, so no figure carries over from the one
      // before.
      std::vector<double> search, scan;
      std::size_t sink = 0;
      for (int run = 0; run < runs; ++run) {
        // Each run copies the query anew, because the search takes a writable buffer and may fold
        // the text in it. The copy falls inside the timed part.
        search.push_back(TimeMilliseconds([&] {
          char16_t query[kovra::kQueryUnits];
          kovra::CopyText(query, kQuery);
          bench.search(query);
          sink += static_cast<std::size_t>(*bench.count);
        }));
        // Search and scan alternate within a run, so a change in the machine's load over time
        // falls on both series and not on just one.
        scan.push_back(TimeMilliseconds(
            [&] { sink += BareScan(database, bench.kind, bench.columns, bench.dateColumns); }));
      }
      const double searchMs = Median(search);
      const double scanMs = Median(scan);
      if (tsv) {
        std::printf("%s\t%.3f\t%.3f\n", bench.name, searchMs, scanMs);
        continue;
      }
      // The ratio tells how many times the floor the search takes: 30 ms against a scan of 12 ms
      // prints 2.50x. Printing the checksum also keeps the results of the timed work in use.
      std::printf(
          "  %-12s search %8.2f ms   bare scan (floor) %8.2f ms   search/floor %.2fx"
          "   (checksum %zu)\n",
          bench.name, searchMs, scanMs, searchMs / scanMs, sink);
    }
  }
  if (temporaryDevice)
    std::filesystem::remove_all(device);
  return 0;
}
