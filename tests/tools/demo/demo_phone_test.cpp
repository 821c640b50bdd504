/*
 * Checks that a demo phone gets a cellular line and a call log that can be searched, that a second
 * run changes nothing, and that lines already listed in device.toml are kept. Searches work on
 * global options and results, so CallsFound sets the options anew before each search and returns
 * the global count.
 */
#include "tools/demo/demo_phone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/search_request.h"
#include "core/text.h"
#include "options/search_options.h"
#include "platform/host/host_device.h"
#include "search/calls/call_search.h"
#include "search/calls/cellular_line.h"
#include "tests/support/temp_dir.h"

namespace kovra::demo {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::int32_t CallsFound(const std::filesystem::path& device, const char16_t* query) {
  // The search is not passed a device: this host ties it to the folder and has to stay alive until
  // the search is done.
  HostDevice host(device);
  ApplyDefaultOptions();
  searchRequest.matchCase = 0;
  char16_t working[kQueryUnits];
  // The search takes a writable buffer, so the constant query is copied first.
  CopyText(working, query);
  SearchCallHistory(working);
  return callResultCount;
}

TEST(DemoPhoneTest, GivesTheDeviceACellularLineAndCallsOfEveryKind) {
  testing::TempDir device;
  std::size_t calls = 0;
  std::string error;
  ASSERT_TRUE(WriteDemoPhone(device.path(), 0, calls, error)) << error;
  EXPECT_EQ(calls, kShowcaseCalls);
  {
    // The inner block closes this host before CallsFound opens another on the same folder.
    HostDevice host(device.path());
    EXPECT_EQ(host.config().lines.size(), 2u);
    EXPECT_EQ(HasCellularLine(), 1);
  }
  EXPECT_GT(CallsFound(device.path(), u"anna"), 0);
  EXPECT_GT(CallsFound(device.path(), u"5550123"), 0);

  // A second run adds neither calls nor lines.
  const std::string settings = ReadWhole(device.path() / "device.toml");
  const std::int32_t found = CallsFound(device.path(), u"555");
  ASSERT_TRUE(WriteDemoPhone(device.path(), 0, calls, error)) << error;
  EXPECT_EQ(ReadWhole(device.path() / "device.toml"), settings);
  EXPECT_EQ(CallsFound(device.path(), u"555"), found);
}

TEST(DemoPhoneTest, KeepsTheLinesADeviceAlreadyLists) {
  testing::TempDir device;
  // An empty list counts as a list: no line is added, and the comment above it survives too.
  const std::string settings = "# no phone here\nline = []\n";
  std::ofstream(device.path() / "device.toml") << settings;
  std::size_t calls = 0;
  std::string error;
  ASSERT_TRUE(WriteDemoPhone(device.path(), 1, calls, error)) << error;
  EXPECT_EQ(calls, kShowcaseCalls + kUnitCalls);
  EXPECT_EQ(ReadWhole(device.path() / "device.toml"), settings);
  HostDevice host(device.path());
  EXPECT_EQ(HasCellularLine(), 0);
}

}  // namespace
}  // namespace kovra::demo
