// The Email and SMS searches over a large messaging store against the floor a bare SQLite scan
// sets: the same messages in the same order, the same columns, and for e-mail the same first
// 10240 bytes of every raw text, read and touched but not searched. Also against the filter a
// user of the sqlite3 shell would write. Prints the medians and the ratios.
//
//   messaging_search_bench [--emails N] [--sms N] [--runs R] [--device DIR] [--tsv]
//                          [--clock wall|cpu] [--only email|email-floor|sms|sms-floor]
//
// With --device the generated device is kept in DIR and reused by later runs with the same
// counts; without it, it is made in a temporary folder and removed at the end. --tsv prints
// one line per search instead: name, search ms, floor ms, SQL filter ms, tab-separated. --only
// runs one search or floor R times and prints nothing: `perf stat -e task-clock` of it beside the
// same of its floor gives their ratio with no other step in the process.

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_device.h"
#include "bench/store_bench_arguments.h"
#include "bench/store_bench_clock.h"
#include "core/search_request.h"
#include "core/text.h"
#include "options/search_options.h"
#include "platform/host/host_device.h"
#include "platform/messaging/messaging_schema.h"
#include "search/messaging/email_search.h"
#include "search/messaging/sms_search.h"
#include "tools/demo/demo_messages.h"

namespace {

using kovra::bench::Median;
using kovra::bench::TimeMilliseconds;

// A query that no field of the generated messages holds.
constexpr char16_t kQuery[] = u"zqxj";

// Stores by id, their folders by kind through the (store_id, kind) index, each folder's messages
// by id through message_by_folder: the rows come in search order as they are read. Left to
// itself the planner scans every message of every store through message_by_folder, looks up
// its folder and store, and sorts what it keeps in a temporary b-tree, which spills to a file
// once the rows pass the page cache: a cost of that plan, not of reading the rows.
constexpr char kMessagesInSearchOrder[] =
    "SELECT m.id, m.subject, m.sender_name, m.sender_address, m.delivery_time, m.flags "
    "FROM message_store s CROSS JOIN folder f ON f.store_id = s.id "
    "CROSS JOIN message m ON m.folder_id = f.id "
    "WHERE (s.display_name IS 'SMS') = ?1 ORDER BY s.id, f.kind, m.id";

std::size_t TouchText(sqlite3_stmt* rows, int column) {
  return sqlite3_column_text16(rows, column) != nullptr
             ? static_cast<std::size_t>(sqlite3_column_bytes16(rows, column))
             : 0;
}

// Every message of the chosen stores in search order, its texts read as UTF-16 and, with
// rawBytes, the first rawBytes of its raw text read through one reused blob handle.
[[gnu::noinline]] std::size_t BareScan(const std::filesystem::path& database, bool sms,
                                       std::size_t rawBytes) {
  // Without the connection's mutex, as the store opens it: every call would take and release it.
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, kMessagesInSearchOrder, -1, &rows, nullptr);
  sqlite3_bind_int(rows, 1, sms ? 1 : 0);
  std::vector<unsigned char> buffer(rawBytes);
  sqlite3_blob* blob = nullptr;
  std::size_t touched = 0;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    for (int column = 1; column <= 3; ++column)
      touched += TouchText(rows, column);
    touched += static_cast<std::size_t>(sqlite3_column_int64(rows, 4) & 1);
    touched += static_cast<std::size_t>(sqlite3_column_int64(rows, 5) & 1);
    if (rawBytes == 0)
      continue;
    const sqlite3_int64 id = sqlite3_column_int64(rows, 0);
    const int status = blob != nullptr
                           ? sqlite3_blob_reopen(blob, id)
                           : sqlite3_blob_open(db, "main", "message", "raw_text", id, 0, &blob);
    if (status != SQLITE_OK)
      continue;
    const int size = std::min(sqlite3_blob_bytes(blob), static_cast<int>(rawBytes));
    if (sqlite3_blob_read(blob, buffer.data(), size, 0) == SQLITE_OK) {
      for (int i = 0; i < size; i += 64)
        touched += buffer[static_cast<std::size_t>(i)];
    }
  }
  sqlite3_blob_close(blob);
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return touched;
}

// The search written as SQL: the same fields without regard to case; for e-mail the first
// 10240 bytes of the raw text stand for recipients and content.
std::size_t SqlFilter(const std::filesystem::path& database, bool sms) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rows = nullptr;
  const char* sql =
      sms ? "SELECT m.id FROM message m JOIN folder f ON f.id = m.folder_id "
            "JOIN message_store s ON s.id = f.store_id WHERE s.display_name IS 'SMS' AND "
            "(instr(upper(m.sender_name), upper(?1)) OR instr(m.sender_address, ?1)) "
            "ORDER BY f.kind, m.id"
          : "SELECT m.id FROM message m JOIN folder f ON f.id = m.folder_id "
            "JOIN message_store s ON s.id = f.store_id WHERE s.display_name IS NOT 'SMS' AND "
            "(instr(upper(m.sender_address), upper(?1)) OR instr(upper(m.subject), upper(?1)) "
            "OR instr(upper(CAST(substr(m.raw_text, 1, 10240) AS TEXT)), upper(?1))) "
            "ORDER BY s.id, f.kind, m.id";
  sqlite3_prepare_v2(db, sql, -1, &rows, nullptr);
  sqlite3_bind_text16(rows, 1, kQuery, -1, SQLITE_STATIC);
  std::size_t hits = 0;
  while (sqlite3_step(rows) == SQLITE_ROW)
    ++hits;
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return hits;
}

void Report(const char* name, double searchMs, double floorMs, double filterMs) {
  std::printf("  %-34s %9.1f ms\n", name, searchMs);
  std::printf("  %-34s %9.1f ms   search/floor  %.2fx\n", "bare SQLite scan (floor)", floorMs,
              searchMs / floorMs);
  std::printf("  %-34s %9.1f ms   search/filter %.2fx\n", "SQL filter in SQLite", filterMs,
              searchMs / filterMs);
}

}  // namespace

int main(int argc, char** argv) {
  kovra::demo::DemoMessageCounts counts{100000, 50000, 2 * 1024, 50 * 1024};
  kovra::bench::StoreBenchArguments arguments;
  arguments.runs = 5;
  if (!kovra::bench::ReadStoreBenchArguments(
          argc, argv, {{"--emails", &counts.emails}, {"--sms", &counts.textMessages}}, arguments)) {
    return 2;
  }
  const int runs = arguments.runs;
  std::filesystem::path device = arguments.device;
  const bool tsv = arguments.tsv;
  bool temporaryDevice = false;
  device = kovra::bench::BenchDeviceFolder(device, "kovra-bench-messaging", temporaryDevice);
  if (device.empty())
    return 1;
  const std::filesystem::path database = kovra::messaging::MessagingDatabasePath(device);
  if (!std::filesystem::exists(database)) {
    std::fprintf(stderr, "generating %zu e-mails and %zu text messages in %s ...\n", counts.emails,
                 counts.textMessages, device.c_str());
    std::string error;
    if (!kovra::demo::WriteDemoMessages(device, counts, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  {
    kovra::HostDevice host(device);
    kovra::ApplyDefaultOptions();
    kovra::searchOptions.emailContent = 1;
    kovra::searchRequest.matchCase = 0;

    std::vector<double> email, emailFloor, emailFilter, sms, smsFloor, smsFilter;
    std::size_t sink = 0;
    auto search = [&](int (*searchFunction)(char16_t*), const std::int32_t& count) {
      char16_t query[kovra::kQueryUnits];
      kovra::CopyText(query, kQuery);
      searchFunction(query);
      sink += static_cast<std::size_t>(count);
    };
    if (!arguments.only.empty()) {
      using Step = std::function<void()>;
      const std::pair<const char*, Step> steps[] = {
          {"email", [&] { search(kovra::SearchEmail, kovra::emailResultCount); }},
          {"email-floor", [&] { sink += BareScan(database, false, kovra::kEmailRawTextUnits); }},
          {"sms", [&] { search(kovra::SearchSms, kovra::smsResultCount); }},
          {"sms-floor", [&] { sink += BareScan(database, true, 0); }},
      };
      const auto step = std::find_if(std::begin(steps), std::end(steps), [&](const auto& known) {
        return arguments.only == known.first;
      });
      if (step == std::end(steps)) {
        std::fprintf(stderr, "--only takes email, email-floor, sms or sms-floor\n");
        return 2;
      }
      for (int run = 0; run < runs; ++run)
        step->second();
      return 0;
    }
    // A search and its floor read the same pages: whichever runs second finds them in the
    // processor's caches where the first left them. So each goes first in every other run.
    auto timeInTurn = [](int run, std::vector<double>& first, const std::function<void()>& a,
                         std::vector<double>& second, const std::function<void()>& b) {
      if (run % 2 == 0) {
        first.push_back(TimeMilliseconds(a));
        second.push_back(TimeMilliseconds(b));
      } else {
        second.push_back(TimeMilliseconds(b));
        first.push_back(TimeMilliseconds(a));
      }
    };
    for (int run = 0; run < runs; ++run) {
      timeInTurn(
          run, email, [&] { search(kovra::SearchEmail, kovra::emailResultCount); }, emailFloor,
          [&] { sink += BareScan(database, false, kovra::kEmailRawTextUnits); });
      emailFilter.push_back(TimeMilliseconds([&] { sink += SqlFilter(database, false); }));
      timeInTurn(
          run, sms, [&] { search(kovra::SearchSms, kovra::smsResultCount); }, smsFloor,
          [&] { sink += BareScan(database, true, 0); });
      smsFilter.push_back(TimeMilliseconds([&] { sink += SqlFilter(database, true); }));
    }
    if (tsv) {
      std::printf("Email\t%.3f\t%.3f\t%.3f\nSMS\t%.3f\t%.3f\t%.3f\n", Median(email),
                  Median(emailFloor), Median(emailFilter), Median(sms), Median(smsFloor),
                  Median(smsFilter));
    } else {
      std::printf(
          "e-mails %zu (%zu-%zu bytes raw), text messages %zu, runs %d, medians "
          "(checksum %zu)\n",
          counts.emails, counts.minRawBytes, counts.maxRawBytes, counts.textMessages, runs, sink);
      Report("Email search, content on, no hit", Median(email), Median(emailFloor),
             Median(emailFilter));
      Report("SMS search, no hit", Median(sms), Median(smsFloor), Median(smsFilter));
    }
  }
  if (temporaryDevice)
    std::filesystem::remove_all(device);
  return 0;
}
