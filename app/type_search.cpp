#include "app/type_search.h"

namespace kovra {

// One case per type; each entry is defined beside the other types of its store.
const TypeSearch* TypeSearchOf(SearchType type) {
  switch (type) {
    case SearchType::kAllItems:
      return nullptr;

    case SearchType::kFileName:
      return &kFileNameSearch;

    case SearchType::kSms:
      return &kSmsSearch;

    case SearchType::kTasks:
      return &kTaskSearch;

    case SearchType::kAppointment:
      return &kAppointmentSearch;

    case SearchType::kContact:
      return &kContactSearch;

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
