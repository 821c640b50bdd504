#pragma once
// Whether the device has a usable cellular phone line: the SMS and Phone Call types exist
// only when it has.

namespace kovra {

// The name of the line device of the phone's cellular radio, compared unit for unit.
inline constexpr char16_t kCellularLineName[] = u"Cellular Line";

// 1 when a line device named kCellularLineName opens and reports its status, else 0. The
// devices are asked in order and the first that qualifies ends the search. Leaves no line
// open and the telephony interface shut down.
int HasCellularLine();

}  // namespace kovra
