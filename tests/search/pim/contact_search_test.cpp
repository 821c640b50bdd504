/*
 * Checks the contact search: which properties each option group covers, how texts and phone
 * numbers are compared, and what a result record keeps. Tests write contacts to a store, switch
 * groups in the global searchOptions and call Run, which leaves its hits in contactResultCount and
 * contactResults. Hits come in store order, and itemIndex is the contact's place in the store
 * counted from 1, which lets a test tell which stored contact was found.
 */
#include "search/pim/contact_search.h"

#include "tests/search/pim/pim_search_fixture.h"

namespace kovra::testing {
namespace {

using P = PimProperty;

// The contact holds one text and nothing else, so a hit can come only from that property.
pim::PimItemValues ContactWith(P property, std::u16string text) {
  pim::PimItemValues item(kPimFolderContacts);
  item.SetText(property, std::move(text));
  return item;
}

class ContactSearchTest : public PimSearchTest {
 protected:
  // Sets the six group options together, so that a test can then flip a single one against the
  // rest.
  void AllGroups(std::int32_t on) {
    searchOptions.contactPersonal = searchOptions.contactHome = searchOptions.contactWork = on;
    searchOptions.contactEmailWeb = searchOptions.contactNotes = on;
    searchOptions.contactCategories = on;
  }

  // The names are copied out because the next search replaces the results.
  std::vector<std::u16string> FirstNamesFound(const char16_t* query) {
    Run(SearchContacts, query);
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < contactResultCount; ++i) {
      names.push_back(Str(contactResults[i].firstName));
    }
    return names;
  }
};

TEST_F(ContactSearchTest, EachSearchedPropertyBelongsToItsGroupAlone) {
  struct Case {
    P property;
    // A pointer to member lets the loop flip the option of each case without naming it.
    std::int32_t SearchOptions::*group;
  };
  const Case cases[] = {
      {P::kFirstName, &SearchOptions::contactPersonal},
      {P::kLastName, &SearchOptions::contactPersonal},
      {P::kChildren, &SearchOptions::contactPersonal},
      {P::kSpouse, &SearchOptions::contactPersonal},
      {P::kTitle, &SearchOptions::contactPersonal},
      {P::kSuffix, &SearchOptions::contactPersonal},
      {P::kHomeTelephoneNumber, &SearchOptions::contactHome},
      {P::kHome2TelephoneNumber, &SearchOptions::contactHome},
      {P::kHomeFaxNumber, &SearchOptions::contactHome},
      {P::kHomeAddressStreet, &SearchOptions::contactHome},
      {P::kHomeAddressCity, &SearchOptions::contactHome},
      {P::kCompanyName, &SearchOptions::contactWork},
      {P::kBusinessTelephoneNumber, &SearchOptions::contactWork},
      {P::kBusiness2TelephoneNumber, &SearchOptions::contactWork},
      {P::kBusinessFaxNumber, &SearchOptions::contactWork},
      {P::kBusinessAddressStreet, &SearchOptions::contactWork},
      {P::kBusinessAddressCity, &SearchOptions::contactWork},
      {P::kAssistantName, &SearchOptions::contactWork},
      {P::kAssistantTelephoneNumber, &SearchOptions::contactWork},
      {P::kEmail1Address, &SearchOptions::contactEmailWeb},
      {P::kEmail2Address, &SearchOptions::contactEmailWeb},
      {P::kWebPage, &SearchOptions::contactEmailWeb},
      {P::kBody, &SearchOptions::contactNotes},
      {P::kCategories, &SearchOptions::contactCategories},
  };
  std::vector<pim::PimItemValues> items;
  // The contact of case i is stored at place i + 1, by which the loops below recognise it. All
  // carry the same number, so only the groups decide which are found.
  for (const Case& c : cases)
    items.push_back(ContactWith(c.property, u"x 4711 y"));
  Write(items);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(::testing::Message() << "property #" << static_cast<int>(cases[i].property));
    // First every group but the property's own is on, and the contact must stay out of the hits.
    // Then its group alone is on, and the contact must be among them. Only both halves together
    // show that this one group covers the property.
    AllGroups(1);
    searchOptions.*cases[i].group = 0;
    Run(SearchContacts, u"4711");
    for (std::int32_t r = 0; r < contactResultCount; ++r) {
      EXPECT_NE(contactResults[r].itemIndex, static_cast<std::int32_t>(i + 1))
          << "found with its group off";
    }
    AllGroups(0);
    searchOptions.*cases[i].group = 1;
    Run(SearchContacts, u"4711");
    bool found = false;
    for (std::int32_t r = 0; r < contactResultCount; ++r) {
      found = found || contactResults[r].itemIndex == static_cast<std::int32_t>(i + 1);
    }
    EXPECT_TRUE(found) << "not found with its group on";
  }
}

TEST_F(ContactSearchTest, PropertiesOutsideTheGroupsAreNeverSearched) {
  const P never[] = {P::kMobileTelephoneNumber, P::kPagerNumber, P::kCarTelephoneNumber,
                     P::kEmail3Address,         P::kDepartment,  P::kJobTitle,
                     P::kOfficeLocation,        P::kMiddleName,  P::kHomeAddressPostalCode,
                     P::kBusinessAddressCountry};
  std::vector<pim::PimItemValues> items;
  for (P property : never)
    items.push_back(ContactWith(property, u"4711"));
  Write(items);
  // With every group on, a miss means that no group covers these properties.
  AllGroups(1);
  Run(SearchContacts, u"4711");
  EXPECT_EQ(contactResultCount, 0);
}

TEST_F(ContactSearchTest, PhoneNumbersAreSearchedWithoutTheirPunctuation) {
  pim::PimItemValues item = Contact(u"Ann");
  item.SetText(P::kBusinessTelephoneNumber, u"+1 (555) 123-4567");
  Write({item});
  // The personal group is off so that the name plays no part and a hit must come from the number.
  searchOptions.contactPersonal = 0;
  // Only the stored number is stripped, not the query. Without its punctuation +1 (555) 123-4567
  // contains 5551234, while 123-4567 misses because the hyphen it asks for is gone.
  const std::pair<const char16_t*, bool> cases[] = {{u"15551234567", true}, {u"5551234", true},
                                                    {u"4567", true},        {u"123-4567", false},
                                                    {u"555 123", false},    {u"(555)", false}};
  for (const auto& [query, found] : cases) {
    SCOPED_TRACE(::testing::Message() << "query " << Utf16ToUtf8(query));
    Run(SearchContacts, query);
    EXPECT_EQ(contactResultCount, found ? 1 : 0);
  }
}

TEST_F(ContactSearchTest, MatchCaseDecidesWhichSpellingsMatch) {
  Write({Contact(u"John"), Contact(u"JOANNE"), Contact(u"Marjorie"), Contact(u"Ann")});
  // Marjorie holds jo in the middle, so a match need not start the name. Its small letters also
  // make it the only hit once case counts.
  EXPECT_EQ(FirstNamesFound(u"jo"), (std::vector<std::u16string>{u"John", u"JOANNE", u"Marjorie"}));
  searchRequest.matchCase = 1;
  EXPECT_EQ(FirstNamesFound(u"jo"), (std::vector<std::u16string>{u"Marjorie"}));
}

TEST_F(ContactSearchTest, AContactMatchingInSeveralGroupsIsListedOnce) {
  pim::PimItemValues item = Contact(u"Jordan", u"Smith");
  // First name, address and company belong to three different groups, and each matches by itself.
  item.SetText(P::kEmail1Address, u"jordan@example.org");
  item.SetText(P::kCompanyName, u"Jordan & Co");
  Write({item});
  AllGroups(1);
  Run(SearchContacts, u"jordan");
  ASSERT_EQ(contactResultCount, 1);
  EXPECT_EQ(contactResults[0].itemIndex, 1);
}

TEST_F(ContactSearchTest, WithEveryGroupOffNothingIsFound) {
  Write({Contact(u"Ann", u"Lee")});
  AllGroups(0);
  Run(SearchContacts, u"Ann");
  EXPECT_EQ(contactResultCount, 0);
}

TEST_F(ContactSearchTest, RecordsKeepTheStoreSpellingCutToTheirFields) {
  pim::PimItemValues item = Contact(std::u16string(45, u'f'), u"lee");
  item.SetText(P::kCompanyName, u"Acme Widgets and Sprockets of the Northern Territories");
  item.SetText(P::kBusinessTelephoneNumber, u"+44 (0)20 7946 0000 extension 12345");
  item.SetText(P::kEmail1Address, u"someone.with.a.long.address@example.org.uk");
  Write({Contact(u"Bob"), item});
  Run(SearchContacts, u"LEE");
  ASSERT_EQ(contactResultCount, 1);
  const ContactResult& r = contactResults[0];
  // The first name, company and email are cut to 39 characters and the phone number to 29.
  EXPECT_EQ(Str(r.firstName), std::u16string(39, u'f'));
  EXPECT_EQ(Str(r.lastName), u"lee");  // case kept although the search folded it
  EXPECT_EQ(Str(r.company), u"Acme Widgets and Sprockets of the North");
  // The record keeps the punctuation of the number, although the search compares it without.
  EXPECT_EQ(Str(r.businessPhone), u"+44 (0)20 7946 0000 extension");
  EXPECT_EQ(Str(r.email), u"someone.with.a.long.address@example.org");
  EXPECT_EQ(Str(r.nameText), u"");
  EXPECT_EQ(Str(r.detailText), u"");
  EXPECT_EQ(r.itemIndex, 2);
}

TEST_F(ContactSearchTest, AFullTableKeepsTheFirstHundredInStoreOrder) {
  std::vector<pim::PimItemValues> items;
  // Every contact matches, so 30 hits find no room, and the places 1 to 100 show that the earliest
  // are the ones kept.
  for (int i = 0; i < 130; ++i)
    items.push_back(Contact(u"Kim", i % 2 ? u"odd" : u"even"));
  Write(items);
  Run(SearchContacts, u"kim");
  ASSERT_EQ(contactResultCount, 100);
  for (std::int32_t i = 0; i < 100; ++i)
    EXPECT_EQ(contactResults[i].itemIndex, i + 1);
}

TEST_F(ContactSearchTest, AStoreThatCannotBeReadGivesNoHitsAndClearsTheLastOnes) {
  Write({Contact(u"Ann")});
  Run(SearchContacts, u"ann");
  // A hit is needed first, so that the zero after it shows the old results were cleared.
  ASSERT_EQ(contactResultCount, 1);
  std::filesystem::remove(StoreFile());
  // The file exists but holds 8192 equal bytes instead of a store. The temporary stream closes at
  // the end of the statement, so the bytes are written out before the search runs.
  std::ofstream(StoreFile(), std::ios::binary) << std::string(8192, '\x7f');
  Run(SearchContacts, u"ann");
  EXPECT_EQ(contactResultCount, 0);
  // Now the file is missing altogether, which must also end in no hits.
  std::filesystem::remove(StoreFile());
  Run(SearchContacts, u"ann");
  EXPECT_EQ(contactResultCount, 0);
}

}  // namespace
}  // namespace kovra::testing
