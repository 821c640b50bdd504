/*
 * Checks HasCellularLine against line devices from two sources: a DeviceLines object installed as
 * the telephony service, and the settings text of a temporary device. Both tests run a table of
 * cases and compare the answer, 1 or 0.
 */
#include "search/calls/cellular_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lines/device_lines.h"
#include "tests/support/temp_device.h"

namespace kovra {
namespace {

struct Case {
  const char* name;
  std::vector<LineDevice> lines;
  int expected;
};

TEST(HasCellularLineTest, AnswersByTheFirstCellularLineThatOpensAndReportsItsStatus) {
  // The two flags say whether the line opens and whether its status can be read. Both must be
  // true, and the name must match exactly, for a line to count.
  const LineDevice cellular{u"Cellular Line", true, true};
  const Case cases[] = {
      {"no line devices", {}, 0},
      {"only a modem line", {{u"Modem Line", true, true}}, 0},
      {"a cellular line", {cellular}, 1},
      {"after other lines", {{u"Modem Line", true, true}, {u"IrDA", true, true}, cellular}, 1},
      {"cellular line that does not open", {{u"Cellular Line", false, true}}, 0},
      {"cellular line whose status fails", {{u"Cellular Line", true, false}}, 0},
      {"a later cellular line qualifies",
       {{u"Cellular Line", false, true}, {u"Cellular Line", true, false}, cellular},
       1},
      {"the first qualifies; a broken one follows",
       {cellular, {u"Cellular Line", false, false}},
       1},
      {"name in other letter case", {{u"cellular line", true, true}}, 0},
      {"name with a trailing blank", {{u"Cellular Line ", true, true}}, 0},
      {"name that only begins alike", {{u"Cellular Line 2", true, true}}, 0},
      {"line without a name", {{u"", true, true}}, 0},
      {"name too long for the capabilities", {{std::u16string(1000, u'x'), true, true}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceLines lines(c.lines);
    InstallTelephonyService(&lines);
    EXPECT_EQ(HasCellularLine(), c.expected);
    // Also holds when the status read fails after the line was opened: the line must be closed on
    // that path too.
    EXPECT_EQ(lines.OpenLineCount(), 0u) << "the check leaves a line open";
    // The service is a pointer to this iteration's local object, so it is taken out before the
    // object is destroyed.
    InstallTelephonyService(nullptr);
  }
}

TEST(HasCellularLineTest, ReadsTheLinesOfTheDeviceSettings) {
  struct TomlCase {
    const char* name;
    const char* toml;
    int expected;
  };
  // A key left out counts as true, so each failing cellular case turns off just one of the two.
  const TomlCase cases[] = {
      {"modem and cellular",
       "[[line]]\nname = 'Modem Line'\n\n[[line]]\nname = 'Cellular Line'\nopens = true\n"
       "status_reads = true\n",
       1},
      {"cellular line that does not open", "[[line]]\nname = 'Cellular Line'\nopens = false\n", 0},
      {"status that does not read", "[[line]]\nname = 'Cellular Line'\nstatus_reads = false\n", 0},
      {"only a modem", "[[line]]\nname = 'Modem Line'\n", 0},
      {"no line devices", "line = []\n", 0},
  };
  for (const TomlCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDevice device(c.toml);
    EXPECT_EQ(HasCellularLine(), c.expected);
  }
}

}  // namespace
}  // namespace kovra
