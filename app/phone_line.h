#pragma once

namespace kovra {

// Whether the device has a cellular phone line, which the SMS and Phone Call types need.
bool DeviceHasPhoneLine();

}  // namespace kovra
