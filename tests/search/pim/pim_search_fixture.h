#pragma once
// A temporary device whose personal-information store the test fills, with the options at
// their defaults and "Match Case" off.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
#include "tests/support/temp_device.h"

namespace kovra::testing {

class PimSearchTest : public ::testing::Test {
 protected:
  PimSearchTest() {
    searchOptions = SearchOptions{};
    ApplyDefaultOptions(searchOptions);
    searchRequest.matchCase = 0;
  }

  std::filesystem::path StoreFile() const { return pim::PimDatabasePath(device_.folder()); }

  void Write(const std::vector<pim::PimItemValues>& items) {
    std::string error;
    auto writer = pim::PimStoreWriter::Open(StoreFile(), error);
    ASSERT_TRUE(writer) << error;
    ASSERT_TRUE(writer->Begin(error)) << error;
    for (const pim::PimItemValues& item : items)
      ASSERT_TRUE(writer->Add(item, error)) << error;
    ASSERT_TRUE(writer->Commit(error)) << error;
  }

  // Runs a search as the dispatch does: on a query of at most 29 characters it may fold.
  template <typename Search>
  static void Run(Search search, const char16_t* query) {
    char16_t queryText[kQueryUnits];
    CopyText(queryText, query);
    search(queryText);
  }

  static std::u16string Str(const char16_t* text) { return std::u16string(text); }

  TempDevice device_;
};

// A contact with only its first and last names.
inline pim::PimItemValues Contact(std::u16string first, std::u16string last = u"") {
  pim::PimItemValues item(kPimFolderContacts);
  item.SetText(PimProperty::kFirstName, std::move(first));
  item.SetText(PimProperty::kLastName, std::move(last));
  return item;
}

}  // namespace kovra::testing
