#pragma once
// The contact search: the contacts of the store in which the query occurs in one of the
// property groups the contact options switch on.

#include <cstddef>
#include <cstdint>

namespace kovra {

struct ContactResult {
  char16_t firstName[40];
  char16_t lastName[40];
  char16_t nameText[82];  // the Subject column, composed by the result list
  char16_t company[40];
  char16_t businessPhone[30];
  char16_t email[40];
  char16_t detailText[120];  // the Attribute column, composed by the result list
  std::int32_t itemIndex;    // 1-based position in the contacts folder
};

inline constexpr std::size_t kContactResultCapacity = 100;
extern ContactResult contactResults[kContactResultCapacity];
extern std::int32_t contactResultCount;

// Fills contactResults from 0 with the matching contacts in store order, at most 100. Folds
// queryText in place when the case is not matched.
void SearchContacts(char16_t* queryText);

}  // namespace kovra
