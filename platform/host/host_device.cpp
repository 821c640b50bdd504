/*
 * Builds the services of one device folder and publishes them through the Install functions, which
 * receive plain pointers while HostDevice keeps the ownership. Code elsewhere can reach the
 * services between the end of the constructor and the start of the destructor.
 */
#include "platform/host/host_device.h"

#include <iostream>

#include "platform/call_log.h"
#include "platform/calls/call_log_store.h"
#include "platform/clock.h"
#include "platform/core_services.h"
#include "platform/device/device_toml.h"
#include "platform/message_store.h"
#include "platform/messaging/messaging_schema.h"
#include "platform/pim/pim_database.h"
#include "platform/pim_store.h"
#include "platform/telephony.h"

namespace kovra {

// config_ is declared before core_ and so is loaded first; core_ and, later, the lines are built
// from it.
HostDevice::HostDevice(const std::filesystem::path& folder)
    : config_(LoadDeviceConfig(folder, std::cerr)), core_(std::make_unique<DeviceFolder>(config_)) {
  InstallCoreServices(core_.get());
  messageStore_ =
      std::make_unique<messaging::SqliteMessageStore>(messaging::MessagingDatabasePath(folder));
  InstallMessageStore(messageStore_.get());
  callLog_ = std::make_unique<calls::SqliteCallLog>(calls::CallLogDatabasePath(folder));
  InstallCallLogService(callLog_.get());
  lines_ = std::make_unique<DeviceLines>(config_.lines);
  InstallTelephonyService(lines_.get());
  pim_ = std::make_unique<pim::SqlitePimStore>(pim::PimDatabasePath(folder));
  InstallPimStore(pim_.get());
  InstallClock(&clock_);
}

// Clears the pointers in the reverse order of their installation, before the members are
// destroyed, so that none is left pointing at a dead service.
HostDevice::~HostDevice() {
  InstallClock(nullptr);
  InstallPimStore(nullptr);
  InstallTelephonyService(nullptr);
  InstallCallLogService(nullptr);
  InstallMessageStore(nullptr);
  InstallCoreServices(nullptr);
}

}  // namespace kovra
