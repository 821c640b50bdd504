// What a user imports is what the searches then find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "search/calls/call_search.h"
#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tools/import/messaging_import.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

class ImportSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    ApplyDefaultOptions();
    searchRequest.matchCase = 0;
  }

  void Import(std::string_view name, std::string_view content) {
    const fs::path source = device.folder() / "in" / name;
    WriteSample(source, content);
    std::ostringstream out, err;
    ASSERT_TRUE(ImportMessagingSource(device.folder(), source, {}, out, err)) << err.str();
  }

  testing::TempDevice device;
};

TEST_F(ImportSearchTest, ImportedCallsAreFoundByNameAndDigitsInLocalTime) {
  Import("calls.xml", R"xml(<calls count="3">
  <call number="+49 (30) 555-0001" duration="10" date="1712135107000" type="1" contact_name="Alice" />
  <call number="5550003" duration="61" date="1712135200000" type="2" contact_name="Bob" />
  <call number="5550002" duration="0" date="1712135300000" type="3" contact_name="(Unknown)" />
</calls>)xml");
  struct Case {
    std::u16string query;
    std::vector<std::u16string> names;
    std::vector<std::u16string> times;
  };
  const Case cases[] = {
      {u"bob", {u"Bob"}, {u"4/3 11:6:40 to 4/3 11:7:41"}},
      {u"305550001", {u"Alice"}, {u"4/3 11:5:7 to 4/3 11:5:17"}},
      {u"555000",
       {u"", u"Bob", u"Alice"},
       {u"4/3 11:8:20 to 4/3 11:8:20", u"4/3 11:6:40 to 4/3 11:7:41",
        u"4/3 11:5:7 to 4/3 11:5:17"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.query));
    char16_t query[30] = {};
    CopyText(query, c.query.c_str());
    SearchCallHistory(query);
    ASSERT_EQ(callResultCount, static_cast<std::int32_t>(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(std::u16string(callResults[i].name), c.names[i]);
      EXPECT_EQ(std::u16string(callResults[i].timeText), c.times[i]);
    }
  }
}

}  // namespace
}  // namespace kovra::import
