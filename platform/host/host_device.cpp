#include "platform/host/host_device.h"

#include "platform/core_services.h"

namespace kovra {

HostDevice::HostDevice(const std::filesystem::path& folder)
    : config_(DefaultDeviceConfig(folder)), core_(std::make_unique<DeviceFolder>(config_)) {
  InstallCoreServices(core_.get());
}

HostDevice::~HostDevice() {
  InstallCoreServices(nullptr);
}

}  // namespace kovra
