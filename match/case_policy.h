#pragma once
// The one rule by which every search honours "Match Case": with it checked, texts are compared
// unit for unit; without it, the search folds both the query and the item's text to upper case
// in place just before it compares them, and compares the kind endings in upper case.

#include <cstddef>

namespace kovra {

// True when "Match Case" was off at Go, so the search compares upper-cased texts.
bool FoldsCase();

// Upper-cases text in place when the search folds case; leaves it alone otherwise. Works on
// the search's working buffers: a text that must keep its case is folded in a copy.
void FoldForComparison(char16_t* text);

// Picks the spelling of a kind ending that matches the texts it is compared with: the upper
// case one when the search folds case, the lower case one otherwise.
const char16_t* EndingForComparison(const char16_t* lowerCase, const char16_t* upperCase);

}  // namespace kovra
