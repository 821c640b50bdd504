#pragma once
// A clock that always tells the same moment, installed for one test so that "today" is
// known.

#include "platform/clock.h"

namespace kovra::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(const SystemTime& now) : now_(now) { InstallClock(this); }
  ~FixedClock() override { InstallClock(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  SystemTime LocalNow() override { return now_; }

 private:
  SystemTime now_;
};

}  // namespace kovra::testing
