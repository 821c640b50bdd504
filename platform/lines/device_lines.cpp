/*
 * Plays the telephony service in memory over a fixed list of lines; no real line is touched. An
 * application starts, receives a handle, may negotiate versions, opens lines with the handle and
 * finally shuts down. Calls are checked against applications_ and openLines_, and device numbers
 * are indexes into devices_. Negotiated versions are not remembered: later calls only test that
 * the versions they are given lie in the supported range. A refused call returns false before it
 * writes to its output parameters.
 */
#include "platform/lines/device_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kovra {
namespace {

constexpr std::uint32_t kLineMediaModes = kLineMediaInteractiveVoice | kLineMediaDataModem;

// The highest version within both [low, high] and [supportedLow, supportedHigh].
bool Agree(std::uint32_t low, std::uint32_t high, std::uint32_t supportedLow,
           std::uint32_t supportedHigh, std::uint32_t& version) {
  // With 3 to 7 supported, an offer of 5 to 9 gives 7 and an offer of 1 to 4 gives 4, while 8 to 9
  // is refused, as is a range whose low end exceeds its high end. Once these tests pass, the
  // smaller upper end lies in both ranges.
  if (low > high || high < supportedLow || low > supportedHigh)
    return false;
  version = std::min(high, supportedHigh);
  return true;
}

bool InRange(std::uint32_t version, std::uint32_t low, std::uint32_t high) {
  return version >= low && version <= high;
}

}  // namespace

DeviceLines::DeviceLines(std::vector<LineDevice> devices) : devices_(std::move(devices)) {}

bool DeviceLines::Started(LineApplication application) const {
  return std::find(applications_.begin(), applications_.end(), application) != applications_.end();
}

// Must come before any use of devices_[device]. With an empty device list it refuses every number.
bool DeviceLines::KnownDevice(LineApplication application, std::uint32_t device) const {
  return Started(application) && device < devices_.size();
}

// Gives end() for an unknown handle. The iterator holds only until openLines_ changes.
std::vector<DeviceLines::OpenLineState>::iterator DeviceLines::FindLine(LineHandle line) {
  return std::find_if(openLines_.begin(), openLines_.end(),
                      [line](const OpenLineState& open) { return open.handle == line; });
}

bool DeviceLines::Start(const char16_t* applicationName, std::uint32_t& apiVersion,
                        LineStartOptions& options, LineApplication& application,
                        std::uint32_t& deviceCount) {
  // totalSize is the caller's word for how much room the structure has, checked before anything is
  // written to it. Exactly the event option is accepted, with no other bits. apiVersion has a
  // lower limit but no upper one.
  if (applicationName == nullptr || options.totalSize < sizeof options ||
      options.options != kLineStartUseEvent || apiVersion < kLineApiVersion1_3) {
    return false;
  }
  options.neededSize = sizeof options;
  options.usedSize = sizeof options;
  // apiVersion goes in as the caller's version and comes back as the highest one supported here.
  apiVersion = kLineApiVersion2_2;
  // Applications and lines draw from the same counter. The first Start gives 1 and an OpenLine
  // after it gives 2, so 0 is not used as a handle and a closed handle does not soon come back,
  // short of the counter wrapping around.
  application = ++lastHandle_;
  applications_.push_back(application);
  deviceCount = static_cast<std::uint32_t>(devices_.size());
  return true;
}

bool DeviceLines::NegotiateApiVersion(LineApplication application, std::uint32_t device,
                                      std::uint32_t low, std::uint32_t high,
                                      std::uint32_t& version) {
  return KnownDevice(application, device) &&
         Agree(low, high, kLineApiVersion1_3, kLineApiVersion2_2, version);
}

bool DeviceLines::NegotiateExtensionVersion(LineApplication application, std::uint32_t device,
                                            std::uint32_t apiVersion, std::uint32_t low,
                                            std::uint32_t high, std::uint32_t& version) {
  return KnownDevice(application, device) &&
         InRange(apiVersion, kLineApiVersion1_3, kLineApiVersion2_2) &&
         Agree(low, high, kLineExtensionVersion1_0, kLineExtensionVersion1_1, version);
}

bool DeviceLines::GetDeviceCapabilities(LineApplication application, std::uint32_t device,
                                        std::uint32_t apiVersion, std::uint32_t extensionVersion,
                                        LineDeviceCapabilities& capabilities) {
  // The size test covers the whole structure, its variable area included, so the name copied below
  // stays within the caller's memory.
  if (!KnownDevice(application, device) ||
      !InRange(apiVersion, kLineApiVersion1_3, kLineApiVersion2_2) ||
      !InRange(extensionVersion, kLineExtensionVersion1_0, kLineExtensionVersion1_1) ||
      capabilities.totalSize < sizeof capabilities) {
    return false;
  }
  const std::u16string& name = devices_[device].name;
  const std::uint32_t fixedSize = offsetof(LineDeviceCapabilities, variable);
  // The size is in bytes and counts the closing zero: "Cellular Line" has 13 characters and takes
  // 14 * 2 = 28. An empty name takes nothing, not even the zero.
  const std::uint32_t nameSize =
      name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 1) * sizeof(char16_t));
  // Counts the name even when it does not fit, so neededSize above usedSize tells the caller that
  // the name was left out. The call still succeeds then.
  capabilities.neededSize = fixedSize + nameSize;
  capabilities.mediaModes = kLineMediaModes;
  if (nameSize > 0 && nameSize <= sizeof capabilities.variable) {
    std::memcpy(capabilities.variable, name.c_str(), nameSize);
    capabilities.lineNameSize = nameSize;
    // Offsets count from the start of the structure, and the name is the first thing in the
    // variable area.
    capabilities.lineNameOffset = fixedSize;
    capabilities.usedSize = fixedSize + nameSize;
  } else {
    capabilities.lineNameSize = 0;
    capabilities.lineNameOffset = 0;
    capabilities.usedSize = fixedSize;
  }
  return true;
}

bool DeviceLines::OpenLine(LineApplication application, std::uint32_t device,
                           std::uint32_t apiVersion, std::uint32_t extensionVersion,
                           std::uint32_t privileges, std::uint32_t mediaModes, LineHandle& line) {
  const std::uint32_t knownPrivileges = kLinePrivilegeMonitor | kLinePrivilegeOwner;
  // Unknown privilege or media bits are refused. An owner must ask for at least one media mode; a
  // monitor may pass none. KnownDevice stands first because the last test indexes devices_.
  if (!KnownDevice(application, device) ||
      !InRange(apiVersion, kLineApiVersion1_3, kLineApiVersion2_2) ||
      !InRange(extensionVersion, kLineExtensionVersion1_0, kLineExtensionVersion1_1) ||
      (privileges & ~knownPrivileges) != 0 || (mediaModes & ~kLineMediaModes) != 0 ||
      ((privileges & kLinePrivilegeOwner) != 0 && mediaModes == 0) || !devices_[device].opens) {
    return false;
  }
  line = ++lastHandle_;
  // A device may be open several times, by one application or by several; each opening has its own
  // handle and entry.
  openLines_.push_back(OpenLineState{line, application, device, mediaModes});
  return true;
}

bool DeviceLines::GetLineDeviceStatus(LineHandle line, LineDeviceStatus& status) {
  auto open = FindLine(line);
  // A line that is open can still refuse its status, when its device is set up with statusReads
  // off.
  if (open == openLines_.end() || status.totalSize < sizeof status ||
      !devices_[open->device].statusReads) {
    return false;
  }
  status.neededSize = sizeof status;
  status.usedSize = sizeof status;
  status.openCount = 0;
  status.openMediaModes = 0;
  // Sums up the device, not just this handle: opened once for voice and once for data modem, it
  // reports an openCount of 2 and both media bits. The handle's own entry is counted too.
  for (const OpenLineState& other : openLines_) {
    if (other.device == open->device) {
      ++status.openCount;
      status.openMediaModes |= other.mediaModes;
    }
  }
  status.activeCallCount = 0;
  return true;
}

bool DeviceLines::CloseLine(LineHandle line) {
  // The handle alone decides, whichever application opened the line. Closing the same handle twice
  // gives false the second time.
  auto open = FindLine(line);
  if (open == openLines_.end())
    return false;
  openLines_.erase(open);
  return true;
}

bool DeviceLines::Shutdown(LineApplication application) {
  auto found = std::find(applications_.begin(), applications_.end(), application);
  if (found == applications_.end())
    return false;
  applications_.erase(found);
  // Closes what the application left open, since its entries would otherwise go on counting in the
  // status of their devices. Lines of other applications stay open.
  std::erase_if(openLines_, [application](const OpenLineState& open) {
    return open.application == application;
  });
  return true;
}

}  // namespace kovra
