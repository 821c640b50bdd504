/*
 * Walks the contacts folder once and records each contact in which a switched-on group of fields
 * holds the query. One table, kGroups, drives both halves of the work: WalkedProperties takes from
 * it what the store is asked to read, and ContactSearch::Matches takes from it what is tested.
 * SearchContacts first resets the count and folds the query, then runs the visitor, which copies
 * hits into the global table until it is full.
 */
#include "search/pim/contact_search.h"

#include <iterator>
#include <span>
#include <vector>

#include "core/text.h"
#include "match/case_policy.h"
#include "options/search_options.h"
#include "search/pim/pim_folder_walk.h"

namespace kovra {

ContactResult contactResults[kContactResultCapacity];
std::int32_t contactResultCount = 0;

namespace {

using P = PimProperty;

struct ContactField {
  PimProperty property;
  bool isPhoneNumber;  // tested without its punctuation
};

constexpr ContactField kPersonalFields[] = {{P::kFirstName, false}, {P::kLastName, false},
                                            {P::kChildren, false},  {P::kSpouse, false},
                                            {P::kTitle, false},     {P::kSuffix, false}};
constexpr ContactField kHomeFields[] = {{P::kHomeTelephoneNumber, true},
                                        {P::kHome2TelephoneNumber, true},
                                        {P::kHomeFaxNumber, true},
                                        {P::kHomeAddressStreet, false},
                                        {P::kHomeAddressCity, false}};
constexpr ContactField kWorkFields[] = {{P::kCompanyName, false},
                                        {P::kBusinessTelephoneNumber, true},
                                        {P::kBusiness2TelephoneNumber, true},
                                        {P::kBusinessFaxNumber, true},
                                        {P::kBusinessAddressStreet, false},
                                        {P::kBusinessAddressCity, false},
                                        {P::kAssistantName, false},
                                        {P::kAssistantTelephoneNumber, true}};
constexpr ContactField kEmailWebFields[] = {
    {P::kEmail1Address, false}, {P::kEmail2Address, false}, {P::kWebPage, false}};
constexpr ContactField kNotesFields[] = {{P::kBody, false}};
constexpr ContactField kCategoriesFields[] = {{P::kCategories, false}};

// Ties an option to the fields it switches on. The option is a pointer to a member, so it is
// looked up in searchOptions at each use and a changed setting counts from the next search.
struct ContactGroup {
  std::int32_t SearchOptions::*option;
  std::span<const ContactField> fields;
};

// In the order they are tested: the first group that holds the query records the contact.
constexpr ContactGroup kGroups[] = {
    {&SearchOptions::contactPersonal, kPersonalFields},
    {&SearchOptions::contactHome, kHomeFields},
    {&SearchOptions::contactWork, kWorkFields},
    {&SearchOptions::contactEmailWeb, kEmailWebFields},
    {&SearchOptions::contactNotes, kNotesFields},
    {&SearchOptions::contactCategories, kCategoriesFields},
};

// The properties of a hit's record.
constexpr PimProperty kRecordProperties[] = {P::kFirstName, P::kLastName, P::kCompanyName,
                                             P::kBusinessTelephoneNumber, P::kEmail1Address};

// What the search reads of every contact: the properties of the groups switched on, and
// those of the record.
std::vector<PimProperty> WalkedProperties() {
  // The record's five properties are listed even with their groups off, since a hit found
  // elsewhere still copies them. Repeats are kept: with only the personal group on, the list has 5
  // + 6 = 11 entries, and the first and last name stand in it twice.
  std::vector<PimProperty> walked(std::begin(kRecordProperties), std::end(kRecordProperties));
  for (const ContactGroup& group : kGroups) {
    if (searchOptions.*group.option == 0)
      continue;
    for (const ContactField& field : group.fields)
      walked.push_back(field.property);
  }
  return walked;
}

class ContactSearch final : public PimItemVisitor {
 public:
  explicit ContactSearch(const char16_t* query) : query_(query) {}

  bool WantsMore() override {
    // Asked before each item; as Visit adds one record at most, the index it uses stays below the
    // capacity.
    return contactResultCount < static_cast<std::int32_t>(kContactResultCapacity);
  }

  void Visit(PimItem& item, std::int32_t position) override {
    if (!Matches(item))
      return;
    ContactResult& record = contactResults[contactResultCount++];
    // The slot may hold a hit of an earlier search. Clearing it also empties nameText and
    // detailText, which are not written here.
    record = ContactResult{};
    CopyText(record.firstName, item.Text(P::kFirstName).data());
    CopyText(record.lastName, item.Text(P::kLastName).data());
    CopyText(record.company, item.Text(P::kCompanyName).data());
    CopyText(record.businessPhone, item.Text(P::kBusinessTelephoneNumber).data());
    CopyText(record.email, item.Text(P::kEmail1Address).data());
    record.itemIndex = position;
  }

 private:
  // Stops at the first field that holds the query, so a contact is recorded once however many of
  // its fields match. The query has to lie within a single field: a first and a last name are not
  // joined for the test.
  bool Matches(PimItem& item) {
    for (const ContactGroup& group : kGroups) {
      if (searchOptions.*group.option == 0)
        continue;
      for (const ContactField& field : group.fields) {
        std::u16string_view text = item.Text(field.property);
        if (field.isPhoneNumber ? tester_.ContainsInPhoneNumber(text, query_)
                                : tester_.Contains(text, query_)) {
          return true;
        }
      }
    }
    // Also reached when every group is off, so such a search leaves the table empty.
    return false;
  }

  const char16_t* query_;
  PimTextTester tester_;
};

}  // namespace

void SearchContacts(char16_t* queryText) {
  contactResultCount = 0;
  FoldForComparison(queryText);
  ContactSearch search(queryText);
  // The temporary list lives until this call returns, so the span made from it stays valid for the
  // whole walk.
  WalkPimFolder(kPimFolderContacts, WalkedProperties(), search);
}

}  // namespace kovra
