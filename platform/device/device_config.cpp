/*
 * Matches device program paths to host programs and builds the default settings. The lookup goes
 * through the mappings in order, so the first match wins when a program is listed twice.
 */
#include "platform/device/device_config.h"

#include <algorithm>

namespace kovra {
namespace {

// Only A to Z change, so u'W' equals u'w' but accented letters must match exactly.
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

}  // namespace

bool SameDeviceProgram(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

// The result points into programs, so changing that vector can invalidate it.
const std::string* DeviceConfig::HostProgramFor(std::u16string_view deviceProgram) const {
  for (const ProgramMapping& mapping : programs) {
    if (SameDeviceProgram(mapping.deviceProgram, deviceProgram))
      return &mapping.hostProgram;
  }
  return nullptr;
}

DeviceConfig DefaultDeviceConfig(const std::filesystem::path& folder) {
  DeviceConfig config;
  config.folder = folder;
  config.root = folder / "fs";
  config.lines.push_back(LineDevice{u"Cellular Line", true, true});
  config.programs.push_back(ProgramMapping{u"\\windows\\fexplore.exe", "xdg-open"});
  config.programs.push_back(ProgramMapping{u"\\windows\\iexplore.exe", "xdg-open"});
  return config;
}

}  // namespace kovra
