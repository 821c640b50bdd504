#pragma once
// The telephony lines of a device, as its device.toml lists them ([[line]]: name, whether the
// line opens, whether its status reads). Devices are numbered in the order of the list. Every
// line speaks interface versions 1.3 to 2.2 and extension versions 1.0 to 1.1 and offers
// interactive voice and data modem.

#include <cstdint>
#include <vector>

#include "platform/device/device_config.h"
#include "platform/telephony.h"

namespace kovra {

class DeviceLines : public TelephonyService {
 public:
  explicit DeviceLines(std::vector<LineDevice> devices);

  bool Start(const char16_t* applicationName, std::uint32_t& apiVersion, LineStartOptions& options,
             LineApplication& application, std::uint32_t& deviceCount) override;
  bool NegotiateApiVersion(LineApplication application, std::uint32_t device, std::uint32_t low,
                           std::uint32_t high, std::uint32_t& version) override;
  bool NegotiateExtensionVersion(LineApplication application, std::uint32_t device,
                                 std::uint32_t apiVersion, std::uint32_t low, std::uint32_t high,
                                 std::uint32_t& version) override;
  bool GetDeviceCapabilities(LineApplication application, std::uint32_t device,
                             std::uint32_t apiVersion, std::uint32_t extensionVersion,
                             LineDeviceCapabilities& capabilities) override;
  bool OpenLine(LineApplication application, std::uint32_t device, std::uint32_t apiVersion,
                std::uint32_t extensionVersion, std::uint32_t privileges, std::uint32_t mediaModes,
                LineHandle& line) override;
  bool GetLineDeviceStatus(LineHandle line, LineDeviceStatus& status) override;
  bool CloseLine(LineHandle line) override;
  bool Shutdown(LineApplication application) override;

  // Lines open now, of every application: none once every application has shut down.
  std::size_t OpenLineCount() const { return openLines_.size(); }

 private:
  struct OpenLineState {
    LineHandle handle;
    LineApplication application;
    std::uint32_t device;
    std::uint32_t mediaModes;
  };

  bool Started(LineApplication application) const;
  bool KnownDevice(LineApplication application, std::uint32_t device) const;
  std::vector<OpenLineState>::iterator FindLine(LineHandle line);

  std::vector<LineDevice> devices_;
  std::vector<LineApplication> applications_;
  std::vector<OpenLineState> openLines_;
  std::uint32_t lastHandle_ = 0;
};

}  // namespace kovra
