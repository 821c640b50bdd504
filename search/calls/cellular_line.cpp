/*
 * Starts a telephony session, probes the line devices one by one until one qualifies, and shuts
 * the session down. A probe keeps a fixed order because its steps feed each other: the negotiated
 * versions go into the capabilities query and the open call, and the opened line into the status
 * query. A step that fails rejects that device alone, and the loop goes on with the next.
 */
#include "search/calls/cellular_line.h"

#include <cstring>

#include "core/text.h"
#include "platform/telephony.h"

namespace kovra {
namespace {

constexpr char16_t kApplicationName[] = u"GPRSStatus";

// True when the capabilities carry a line name equal to kCellularLineName. The name is taken
// only where it lies wholly inside the record; its terminator is optional.
bool IsCellularLine(const LineDeviceCapabilities& capabilities) {
  const std::uint32_t size = capabilities.lineNameSize;
  const std::uint32_t offset = capabilities.lineNameOffset;
  // The offset is tested before it is subtracted, so the unsigned difference cannot wrap; an
  // offset 4 bytes before the end of the record allows a size of at most 4.
  if (size == 0 || offset > sizeof capabilities || size > sizeof capabilities - offset) {
    return false;
  }
  char16_t name[sizeof capabilities / sizeof(char16_t) + 1];
  // An odd last byte is dropped. The 13-character name gives 13 units from 26 bytes, or 14 from 28
  // bytes with its terminator, and both compare equal.
  const std::size_t units = size / sizeof(char16_t);
  std::memcpy(name, reinterpret_cast<const std::byte*>(&capabilities) + offset,
              units * sizeof(char16_t));
  name[units] = 0;
  return TextEquals(name, kCellularLineName);
}

// Whether one device is a cellular line that opens and reports its status.
bool DeviceQualifies(TelephonyService& lines, LineApplication application, std::uint32_t device) {
  std::uint32_t apiVersion = 0;
  if (!lines.NegotiateApiVersion(application, device, kLineApiVersion1_3, kLineApiVersion2_2,
                                 apiVersion)) {
    return false;
  }
  std::uint32_t extensionVersion = 0;
  if (!lines.NegotiateExtensionVersion(application, device, apiVersion, kLineExtensionVersion1_0,
                                       kLineExtensionVersion1_1, extensionVersion)) {
    return false;
  }
  LineDeviceCapabilities capabilities{};
  capabilities.totalSize = sizeof capabilities;
  if (!lines.GetDeviceCapabilities(application, device, apiVersion, extensionVersion,
                                   capabilities) ||
      !IsCellularLine(capabilities)) {
    return false;
  }
  LineHandle line = 0;
  if (!lines.OpenLine(application, device, apiVersion, extensionVersion,
                      kLinePrivilegeMonitor | kLinePrivilegeOwner,
                      kLineMediaInteractiveVoice | kLineMediaDataModem, line)) {
    return false;
  }
  LineDeviceStatus status{};
  status.totalSize = sizeof status;
  const bool statusRead = lines.GetLineDeviceStatus(line, status);
  // Closed before the status result is acted on, so a failed status query leaves no line open
  // either.
  lines.CloseLine(line);
  return statusRead;
}

}  // namespace

int HasCellularLine() {
  TelephonyService& lines = InstalledTelephonyService();
  std::uint32_t apiVersion = kLineApiVersion2_0;
  LineStartOptions options{};
  options.totalSize = sizeof options;
  options.options = kLineStartUseEvent;
  LineApplication application = 0;
  std::uint32_t deviceCount = 0;
  if (!lines.Start(kApplicationName, apiVersion, options, application, deviceCount))
    return 0;

  int found = 0;
  for (std::uint32_t device = 0; device < deviceCount && found == 0; ++device) {
    if (DeviceQualifies(lines, application, device))
      found = 1;
  }
  lines.Shutdown(application);
  return found;
}

}  // namespace kovra
