#include "app/phone_line.h"

namespace kovra {

// The device's telephony lines are not read yet: until they are, it has no phone line, and the
// SMS and Phone Call types are not offered.
bool DeviceHasPhoneLine() {
  return false;
}

}  // namespace kovra
