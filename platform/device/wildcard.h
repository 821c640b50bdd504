#pragma once
// Name patterns of a folder listing: "*" stands for any run of units, "?" for one unit; every
// other unit stands for itself, compared exactly (host names are case-sensitive).

namespace kovra {

bool MatchesWildcard(const char16_t* pattern, const char16_t* name);

}  // namespace kovra
