#pragma once
// The main page: the find text, the type list, "Match Case", the result list and the menu
// bar with "Go" and "Menu". Its state is the program's, kept for the whole run.

#include <cstdint>

#include "core/search_type.h"
#include "layout/screen_shape.h"
#include "platform/shell.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"

namespace kovra {

inline constexpr PageLayout kMainPageLayout{MAIN_PAGE_SQUARE, MAIN_PAGE_PORTRAIT,
                                            MAIN_PAGE_LANDSCAPE};

// The edit keeps up to 30 characters; its handlers read at most 49.
inline constexpr std::size_t kFindEditUnits = 50;
inline constexpr int kFindEditCharacters = 30;

// shownType before the first Go.
inline constexpr std::int32_t kNoShownType = -1;

struct MainPageState {
  Page* page = nullptr;
  MenuBar* menuBar = nullptr;
  bool hasPhone = false;
  SearchType selectedType = SearchType::kAllItems;
  std::int32_t shownType = kNoShownType;  // a SearchType once Go has run
  std::int32_t optionsCommand = NO_OPTIONS_COMMAND;
  char16_t lastQueryText[kFindEditUnits] = {};
};

extern MainPageState mainPageState;

// The type list's entries: ten with a phone line, eight without (no SMS, no Phone Call).
int TypeListLength(bool hasPhone);
SearchType TypeAtPosition(bool hasPhone, int position);

// The first item of the "Menu" popup for a type: its command, text and whether it is grayed.
struct OptionsCommandEntry {
  std::int32_t command;
  const char16_t* text;
  bool grayed;
};
OptionsCommandEntry OptionsCommandOf(SearchType type);

// Inserts a row at `row` with Subject and Attribute, keeping whole-row selection on.
int InsertResultRow(Page& page, int row, const char16_t* subject, const char16_t* attribute);

class MainPage final : public PageHandler {
 public:
  void OnInit(Page& page) override;
  bool OnCommand(Page& page, std::int32_t command) override;
  bool OnNotify(Page& page, const Notification& notification) override;
  void OnSize(Page& page) override;
  bool OnClose(Page& page) override;

 private:
  void OnTypeChange(Page& page);
  void OnFindTextChange(Page& page);
  void OnGo(Page& page);
  void ShowHits(Page& page);
  void SetGoEnabled(bool enabled);
  void PutOptionsCommand(SearchType type);
};

}  // namespace kovra
