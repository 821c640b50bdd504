#pragma once
// The device's clock on the host: the host's time in its time zone (TZ honoured).

#include "platform/clock.h"

namespace kovra {

class HostClock final : public Clock {
 public:
  SystemTime LocalNow() override;
};

}  // namespace kovra
