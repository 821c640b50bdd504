/*
 * Counts only a result of 1 as a phone line.
 */
#include "app/phone_line.h"

#include "search/calls/cellular_line.h"

namespace kovra {

bool DeviceHasPhoneLine() {
  return HasCellularLine() == 1;
}

}  // namespace kovra
