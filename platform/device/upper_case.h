#pragma once
// Upper-casing of device texts: the Unicode simple upper-case mapping of each UTF-16 unit,
// independent of any locale. Surrogate units, and the few units whose upper case lies outside
// the basic plane, stay as they are.

namespace kovra {

void UpperCaseUnits(char16_t* text);

}  // namespace kovra
