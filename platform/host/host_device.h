#pragma once
// One device folder opened on the host, with all its platform services installed for the
// logic: the core services now, the stores as they are built.

#include <filesystem>
#include <memory>

#include "platform/calls/sqlite_call_log.h"
#include "platform/device/device_config.h"
#include "platform/device/device_folder.h"
#include "platform/device/host_clock.h"
#include "platform/lines/device_lines.h"
#include "platform/messaging/sqlite_message_store.h"
#include "platform/pim/sqlite_pim_store.h"

namespace kovra {

class HostDevice {
 public:
  // Reads the folder's settings and installs its services. Settings that cannot be read are
  // reported on stderr and replaced by their defaults; the device still opens.
  explicit HostDevice(const std::filesystem::path& folder);
  // Uninstalls the services.
  ~HostDevice();
  HostDevice(const HostDevice&) = delete;
  HostDevice& operator=(const HostDevice&) = delete;

  const DeviceConfig& config() const { return config_; }
  DeviceFolder& core() { return *core_; }
  messaging::SqliteMessageStore& messageStore() { return *messageStore_; }

 private:
  DeviceConfig config_;
  std::unique_ptr<DeviceFolder> core_;
  std::unique_ptr<messaging::SqliteMessageStore> messageStore_;
  std::unique_ptr<calls::SqliteCallLog> callLog_;
  std::unique_ptr<DeviceLines> lines_;
  std::unique_ptr<pim::SqlitePimStore> pim_;
  HostClock clock_;
};

}  // namespace kovra
