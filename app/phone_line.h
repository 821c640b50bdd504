#pragma once
// Whether the device has a phone line, which decides whether the phone's types are offered.

namespace kovra {

// Whether the device has a cellular phone line, which the SMS and Phone Call types need.
bool DeviceHasPhoneLine();

}  // namespace kovra
