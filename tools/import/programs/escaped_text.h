#pragma once
// Text values written into the vCards and iCalendar components made from a program's own rows,
// so that the card and calendar readers take them back as the program kept them.

#include <string>
#include <string_view>

namespace kovra::import {

// A vCard 4.0 text value or an iCalendar TEXT value (both escape alike): backslashes, commas
// and semicolons escaped, line breaks as "\n", carriage returns dropped.
std::string EscapedText(std::string_view value);

}  // namespace kovra::import
