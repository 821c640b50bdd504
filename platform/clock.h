#pragma once
// The device's clock: the local date and time at the moment of the call. The option pages'
// date pickers open on it. Behind an interface so that a test can fix "today".

#include "core/system_time.h"

namespace kovra {

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now, in calendar fields.
  virtual SystemTime LocalNow() = 0;
};

Clock& InstalledClock();
void InstallClock(Clock* clock);

}  // namespace kovra
