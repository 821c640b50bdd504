// The Phone Call search over a large call log against the floor a bare SQLite scan sets: the
// same rows in the same order with the same columns read, and the same filter written in SQL
// as a user of the sqlite3 shell would. Prints the medians and the ratios.
//
//   call_search_bench [--calls N] [--runs R] [--device DIR] [--tsv] [--clock wall|cpu]
//
// With --device the call log of the device in DIR is searched, generated there when missing
// and kept; without it, it is made in a temporary folder and removed at the end. --tsv prints
// one line instead: name, search ms, floor ms, SQL filter ms, tab-separated.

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
#include "platform/calls/call_log_store.h"
#include "platform/host/host_device.h"
#include "search/calls/call_search.h"
#include "tools/demo/demo_call_log.h"

namespace {

using kovra::bench::Median;
using kovra::bench::TimeMilliseconds;

// A query that no name and no number of the generated log holds.
constexpr char16_t kQuery[] = u"zqxj";

// Every row in log order, every column the search reads, touched so nothing is skipped.
[[gnu::noinline]] std::size_t BareScan(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, kovra::calls::kSelectCallsInLogOrder, -1, &rows, nullptr);
  std::size_t touched = 0;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    touched += static_cast<std::size_t>(sqlite3_column_int64(rows, 0) & 1);
    touched += static_cast<std::size_t>(sqlite3_column_int64(rows, 1) & 1);
    touched += static_cast<std::size_t>(sqlite3_column_int64(rows, 2));
    for (int column = 5; column <= 7; ++column) {
      if (sqlite3_column_text16(rows, column) != nullptr) {
        touched += static_cast<std::size_t>(sqlite3_column_bytes16(rows, column));
      }
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return touched;
}

// The filter in SQL: names without regard to case, numbers as stored.
std::size_t SqlFilter(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name, number, start_time, end_time FROM calls WHERE "
                     "instr(upper(name), upper(?1)) > 0 OR instr(number, ?1) > 0 "
                     "ORDER BY start_time DESC, seq DESC",
                     -1, &rows, nullptr);
  sqlite3_bind_text16(rows, 1, kQuery, -1, SQLITE_STATIC);
  std::size_t hits = 0;
  while (sqlite3_step(rows) == SQLITE_ROW)
    ++hits;
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t calls = 50000;
  kovra::bench::StoreBenchArguments arguments;
  arguments.runs = 9;
  if (!kovra::bench::ReadStoreBenchArguments(argc, argv, {{"--calls", &calls}}, arguments))
    return 2;
  const int runs = arguments.runs;
  std::filesystem::path device = arguments.device;
  const bool tsv = arguments.tsv;

  bool temporaryDevice = false;
  device = kovra::bench::BenchDeviceFolder(device, "kovra-bench-calls", temporaryDevice);
  if (device.empty())
    return 1;
  const std::filesystem::path database = kovra::calls::CallLogDatabasePath(device);
  if (!std::filesystem::exists(database)) {
    std::string error;
    if (!kovra::demo::WriteDemoCallLog(device, calls, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  {
    kovra::HostDevice host(device);
    kovra::ApplyDefaultOptions();
    kovra::searchRequest.matchCase = 0;

    std::vector<double> search, scan, filter;
    std::size_t sink = 0;
    for (int run = 0; run < runs; ++run) {
      search.push_back(TimeMilliseconds([&] {
        char16_t query[kovra::kQueryUnits];
        kovra::CopyText(query, kQuery);
        kovra::SearchCallHistory(query);
        sink += static_cast<std::size_t>(kovra::callResultCount);
      }));
      scan.push_back(TimeMilliseconds([&] { sink += BareScan(database); }));
      filter.push_back(TimeMilliseconds([&] { sink += SqlFilter(database); }));
    }
    const double searchMs = Median(search);
    const double scanMs = Median(scan);
    const double filterMs = Median(filter);
    if (tsv) {
      std::printf("Phone Call\t%.3f\t%.3f\t%.3f\n", searchMs, scanMs, filterMs);
    } else {
      std::printf("calls %zu, runs %d, medians (checksum %zu)\n", calls, runs, sink);
      std::printf("  Phone Call search, no hit   %8.2f ms\n", searchMs);
      std::printf("  bare SQLite scan (floor)    %8.2f ms   search/floor %.2fx\n", scanMs,
                  searchMs / scanMs);
      std::printf("  SQL filter in SQLite        %8.2f ms   search/filter %.2fx\n", filterMs,
                  searchMs / filterMs);
    }
  }
  if (temporaryDevice)
    std::filesystem::remove_all(device);
  return 0;
}
