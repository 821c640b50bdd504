#pragma once
// The File Name type's option page: five kinds of files, "All Files", and files whose names
// end in a typed ending. The one page that keeps its controls consistent while it is open:
// "All Files" disables every other choice, and the ending can be edited only while its check
// box is on. The ending box holds at most 10 characters; the record keeps the first 9.

#include "options/option_page.h"

namespace kovra {

class FileOptionPage final : public OptionPage {
 public:
  FileOptionPage();
  bool OnNotify(Page& page, const Notification& notification) override;

 protected:
  void ShowOptions(Page& page) override;
  bool StoreOptions(Page& page) override;
};

// Characters the ending box holds while the user types or pastes.
inline constexpr std::size_t kFileEndingBoxCharacters = 10;

}  // namespace kovra
