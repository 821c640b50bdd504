#include "app/type_search.h"

namespace kovra {

// One case per type, each wired by the file that defines its entry.
const TypeSearch* TypeSearchOf(SearchType type) {
  switch (type) {
    case SearchType::kAllItems:
      return nullptr;

    case SearchType::kFileName:
      return &kFileNameSearch;

    case SearchType::kSms:
      return &kSmsSearch;

    case SearchType::kTasks:
      return nullptr;

    case SearchType::kAppointment:
      return nullptr;

    case SearchType::kContact:
      return nullptr;

    case SearchType::kHelp:
      return &kHelpSearch;

    case SearchType::kEmail:
      return &kEmailSearch;

    case SearchType::kNote:
      return &kNoteSearch;

    case SearchType::kPhoneCall:
      return &kCallSearch;
  }
  return nullptr;
}

}  // namespace kovra
