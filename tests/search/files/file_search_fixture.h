#pragma once
// A temporary device with the options at their defaults and "Match Case" off, for the tests of
// the file-system searches.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "tests/support/temp_device.h"

namespace kovra::testing {

class FileSearchFixture : public ::testing::Test {
 protected:
  FileSearchFixture() {
    searchOptions = {};
    ApplyDefaultOptions();
    searchRequest = {};
  }

  void SetMatchCase(bool on) { searchRequest.matchCase = on ? 1 : 0; }

  // Runs a search taking (root folder, query) on a working copy of `query`; gives the copy
  // as the search left it.
  template <typename Search>
  std::u16string Run(Search search, std::u16string_view query, const char16_t* rootFolder = u"\\") {
    char16_t working[kQueryUnits];
    CopyTextUnits(working, kQueryUnits, query.data(), query.size());
    search(rootFolder, working);
    return working;
  }

  // The texts of the first `count` records, field by field, as UTF-8.
  template <typename Record, typename Field>
  static std::vector<std::string> Texts(const Record* records, std::int32_t count, Field field) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < count; ++i)
      texts.push_back(Utf16ToUtf8(records[i].*field));
    return texts;
  }

  TempDevice device_;
};

}  // namespace kovra::testing
