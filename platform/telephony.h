#pragma once
// The phone's telephony line interface as the logic sees it: start the interface, agree on
// versions with a line device, read its capabilities (among them the line's name), open the
// line, read its status, close it and shut the interface down. The Linux implementation is
// platform/lines, over the [[line]] list of the device's device.toml.
//
// The records a caller hands in begin with their total size in bytes, which the caller sets
// to the record's size; the platform refuses a record smaller than it needs.

#include <cstddef>
#include <cstdint>

namespace kovra {

// Interface versions: high 16 bits major, low 16 bits minor.
inline constexpr std::uint32_t kLineApiVersion1_3 = 0x00010003;
inline constexpr std::uint32_t kLineApiVersion2_0 = 0x00020000;
inline constexpr std::uint32_t kLineApiVersion2_2 = 0x00020002;
inline constexpr std::uint32_t kLineExtensionVersion1_0 = 0x00010000;
inline constexpr std::uint32_t kLineExtensionVersion1_1 = 0x00010001;

// Start options: how the interface tells the application about line events.
inline constexpr std::uint32_t kLineStartUseEvent = 2;

// Privileges and media modes of an open line.
inline constexpr std::uint32_t kLinePrivilegeMonitor = 2;
inline constexpr std::uint32_t kLinePrivilegeOwner = 4;
inline constexpr std::uint32_t kLineMediaInteractiveVoice = 0x04;
inline constexpr std::uint32_t kLineMediaDataModem = 0x10;

using LineApplication = std::uint32_t;
using LineHandle = std::uint32_t;

struct LineStartOptions {
  std::uint32_t totalSize;
  std::uint32_t neededSize;  // written by the platform
  std::uint32_t usedSize;    // written by the platform
  std::uint32_t options;     // kLineStartUseEvent: the only way this platform tells of events
};

inline constexpr std::size_t kLineDeviceCapabilitiesBytes = 1316;

// A device's capabilities. Texts of variable length are written into `variable` and given by
// their size in bytes and their offset from the start of the record; a text that does not fit
// is left out (size 0) and `neededSize` tells how large a record would have held it.
struct LineDeviceCapabilities {
  std::uint32_t totalSize;
  std::uint32_t neededSize;
  std::uint32_t usedSize;
  std::uint32_t lineNameSize;  // bytes of the UTF-16 name, terminator included; 0: no name
  std::uint32_t lineNameOffset;
  std::uint32_t mediaModes;  // the media modes the line offers
  std::byte variable[kLineDeviceCapabilitiesBytes - 6 * sizeof(std::uint32_t)];
};
static_assert(sizeof(LineDeviceCapabilities) == kLineDeviceCapabilitiesBytes);

struct LineDeviceStatus {
  std::uint32_t totalSize;
  std::uint32_t neededSize;
  std::uint32_t usedSize;
  std::uint32_t openCount;       // how many times the line is open now
  std::uint32_t openMediaModes;  // the media modes of those opens together
  std::uint32_t activeCallCount;
};

class TelephonyService {
 public:
  virtual ~TelephonyService() = default;

  // `apiVersion` holds the highest version the application knows and receives the highest
  // the platform knows.
  virtual bool Start(const char16_t* applicationName, std::uint32_t& apiVersion,
                     LineStartOptions& options, LineApplication& application,
                     std::uint32_t& deviceCount) = 0;
  // The highest version within [low, high] that both the device and the platform know.
  virtual bool NegotiateApiVersion(LineApplication application, std::uint32_t device,
                                   std::uint32_t low, std::uint32_t high,
                                   std::uint32_t& version) = 0;
  virtual bool NegotiateExtensionVersion(LineApplication application, std::uint32_t device,
                                         std::uint32_t apiVersion, std::uint32_t low,
                                         std::uint32_t high, std::uint32_t& version) = 0;
  virtual bool GetDeviceCapabilities(LineApplication application, std::uint32_t device,
                                     std::uint32_t apiVersion, std::uint32_t extensionVersion,
                                     LineDeviceCapabilities& capabilities) = 0;
  virtual bool OpenLine(LineApplication application, std::uint32_t device, std::uint32_t apiVersion,
                        std::uint32_t extensionVersion, std::uint32_t privileges,
                        std::uint32_t mediaModes, LineHandle& line) = 0;
  virtual bool GetLineDeviceStatus(LineHandle line, LineDeviceStatus& status) = 0;
  virtual bool CloseLine(LineHandle line) = 0;
  // Closes every line the application still has open.
  virtual bool Shutdown(LineApplication application) = 0;
};

// The front end installs the lines of its device before anything runs; tests install the
// ones of a temporary device.
TelephonyService& InstalledTelephonyService();
void InstallTelephonyService(TelephonyService* service);

}  // namespace kovra
