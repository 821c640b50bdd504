// The Phone Call type.

#include "app/type_search.h"
#include "core/text.h"
#include "search/calls/call_search.h"

namespace kovra {
namespace {

// CopyText starts the text afresh, so composing a hit twice does not double it. The number and
// nameType are joined without a gap; two spaces follow them and also the time.
void ComposeCall(std::int32_t index) {
  CallResult& hit = callResults[index];
  CopyText(hit.detailText, hit.number);
  AppendText(hit.detailText, hit.nameType);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.timeText);
  AppendText(hit.detailText, u"  ");
}

}  // namespace

// The count is given by address, so a reader sees the value of the latest search.
const TypeSearch kCallSearch = {
    SearchCallHistory,
    &callResultCount,
    ComposeCall,
    [](std::int32_t i) -> const char16_t* { return callResults[i].name; },
    [](std::int32_t i) -> const char16_t* { return callResults[i].detailText; },
};

}  // namespace kovra
