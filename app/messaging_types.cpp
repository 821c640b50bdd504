// The messaging types: Email and SMS.

#include "app/type_search.h"
#include "core/text.h"
#include "search/messaging/email_search.h"
#include "search/messaging/sms_search.h"

namespace kovra {
namespace {

// Passes the query on unchanged; the hits are read later through kEmailSearch.
void RunEmail(char16_t* queryText) {
  SearchEmail(queryText);
}

// The sender is the only detail: a sender "Bank" gives "from Bank".
void ComposeEmail(std::int32_t index) {
  EmailResult& hit = emailResults[index];
  CopyText(hit.detailText, u"from ");
  AppendText(hit.detailText, hit.sender);
}

void RunSms(char16_t* queryText) {
  SearchSms(queryText);
}

// The number and time are parted by two spaces, which stay even when one of them is empty.
void ComposeSms(std::int32_t index) {
  SmsResult& hit = smsResults[index];
  CopyText(hit.detailText, hit.number);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.timeText);
}

}  // namespace

const TypeSearch kEmailSearch = {
    RunEmail,
    &emailResultCount,
    ComposeEmail,
    [](std::int32_t i) -> const char16_t* { return emailResults[i].subject; },
    [](std::int32_t i) -> const char16_t* { return emailResults[i].detailText; },
};

// The name is the row's subject, so the number has its place in the detail text that ComposeSms
// builds.
const TypeSearch kSmsSearch = {
    RunSms,
    &smsResultCount,
    ComposeSms,
    [](std::int32_t i) -> const char16_t* { return smsResults[i].name; },
    [](std::int32_t i) -> const char16_t* { return smsResults[i].detailText; },
};

}  // namespace kovra
