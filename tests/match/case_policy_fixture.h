#pragma once
// A test that sets "Match Case" on a temporary device, whose upper-casing is the platform's,
// and leaves it off again.

#include <gtest/gtest.h>

#include "core/search_request.h"
#include "tests/support/temp_device.h"

namespace kovra::testing {

class CasePolicyFixture : public ::testing::Test {
 protected:
  void TearDown() override { searchRequest.matchCase = 0; }

  TempDevice device_;  // the platform's upper-casing
};

}  // namespace kovra::testing
