#include "platform/host/host_device.h"

#include "platform/core_services.h"
#include "platform/message_store.h"
#include "platform/messaging/messaging_schema.h"

namespace kovra {

HostDevice::HostDevice(const std::filesystem::path& folder)
    : config_(DefaultDeviceConfig(folder)), core_(std::make_unique<DeviceFolder>(config_)) {
  InstallCoreServices(core_.get());
  messageStore_ = std::make_unique<SqliteMessageStore>(messaging::MessagingDatabasePath(folder));
  InstallMessageStore(messageStore_.get());
}

HostDevice::~HostDevice() {
  InstallMessageStore(nullptr);
  InstallCoreServices(nullptr);
}

}  // namespace kovra
