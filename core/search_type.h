#pragma once
// The item types a search can be run for, with their fixed numbers and list texts.

#include <cstdint>

namespace kovra {

// The item types of the type list; the numbers are fixed.
enum class SearchType : std::int32_t {
  kAllItems = 0,
  kFileName = 1,
  kSms = 2,
  kTasks = 3,
  kAppointment = 4,
  kContact = 5,
  kHelp = 6,
  kEmail = 7,
  kNote = 8,
  kPhoneCall = 9,
};

inline constexpr int kSearchTypeCount = 10;

// The type list's text of a type: "All Items", "File Name", "SMS", ...
const char16_t* SearchTypeText(SearchType type);

}  // namespace kovra
