#pragma once
// A temporary device in a fixed time zone, with the options at their defaults, "Match Case"
// off and every result table empty, for the tests of the dispatch and the rows.

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "app/result_rows.h"
#include "app/result_tables.h"
#include "core/file_time.h"
#include "core/search_request.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "tests/support/temp_device.h"

namespace kovra::testing {

class AppFixture : public ::testing::Test {
 protected:
  // 15 March 2008, 8:05 universal time: 9:05 in Berlin.
  static constexpr std::int64_t kWritten = 1205568300;
  static constexpr const char* kWrittenText = "3\\15\\2008 9:05";

  AppFixture() {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    searchOptions = {};
    ApplyDefaultOptions();
    searchRequest = {};
    ClearResultTables();
  }

  void WriteFile(std::u16string_view path, std::string_view content) {
    device_.WriteFile(path, content);
    device_.SetLastWriteTime(path, FileTimeFromUnixSeconds(kWritten));
  }

  // The rows of the searched type, Subject TAB Attribute, as UTF-8.
  std::vector<std::string> Rows(SearchType type, bool hasPhone = false) {
    std::vector<std::string> rows;
    const std::int32_t count = ComposeRows(type, hasPhone);
    for (std::int32_t i = 0; i < count; ++i) {
      const ResultRow row = ResultRowAt(type, i);
      rows.push_back(Utf16ToUtf8(row.subject) + "\t" + Utf16ToUtf8(row.attribute));
    }
    return rows;
  }

  TempDevice device_;
};

}  // namespace kovra::testing
