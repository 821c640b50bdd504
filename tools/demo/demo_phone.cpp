/*
 * Gives a demo device its call log and then its telephony lines, which are appended to device.toml
 * as text. If the log fails, the settings stay untouched; if the settings fail, the log has
 * already been written.
 */
#include "tools/demo/demo_phone.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "tools/demo/demo_call_log.h"

namespace kovra::demo {
namespace {

// The literal starts with a line break, so the block begins on a line of its own even when the
// settings file does not end with one.
constexpr std::string_view kDemoLines = R"(
# The demo phone's lines, in device order: an infrared modem, then the cellular radio that
# the SMS and Phone Call types need. "line = []" instead would make a device without a phone.
[[line]]
name = "IrDA Modem"

[[line]]
name = "Cellular Line"
opens = true
status_reads = true
)";

// Whether the settings already say which lines the device has: a [[line]] table or a line key.
bool ListsLines(const std::string& settings) {
  std::istringstream lines(settings);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
      continue;
    const std::string_view text = std::string_view(line).substr(start);
    // Only the start of a line counts, so commented-out entries are passed over. The appended
    // block itself matches, which keeps a second run from adding it again.
    if (text.starts_with("[[line]]") || text.starts_with("line =") || text.starts_with("line=")) {
      return true;
    }
  }
  return false;
}

bool GiveLines(const std::filesystem::path& settingsPath, std::string& error) {
  std::string settings;
  {
    std::ifstream in(settingsPath, std::ios::binary);
    std::ostringstream content;
    // A missing file leaves settings empty, and the append below then creates it.
    content << in.rdbuf();
    settings = content.str();
  }
  if (ListsLines(settings))
    return true;
  std::ofstream out(settingsPath, std::ios::binary | std::ios::app);
  out << kDemoLines;
  // Closing flushes the buffer, so a failed write shows up in the test that follows.
  out.close();
  if (!out) {
    error = settingsPath.string() + ": cannot add the demo phone's lines";
    return false;
  }
  return true;
}

}  // namespace

bool WriteDemoPhone(const std::filesystem::path& deviceFolder, unsigned scale,
                    std::size_t& callsInLog, std::string& error) {
  // Scale 2, for example, gives 120 + 500 * 2 = 1120 calls.
  callsInLog = kShowcaseCalls + kUnitCalls * scale;
  return WriteDemoCallLog(deviceFolder, callsInLog, error) &&
         GiveLines(deviceFolder / "device.toml", error);
}

}  // namespace kovra::demo
