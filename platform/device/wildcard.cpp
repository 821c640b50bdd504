#include "platform/device/wildcard.h"

namespace kovra {

bool MatchesWildcard(const char16_t* pattern, const char16_t* name) {
  // Greedy with one backtrack point: the last "*" seen and where it started to match. Linear
  // enough for names of a few hundred units.
  const char16_t* starPattern = nullptr;
  const char16_t* starName = nullptr;
  while (*name != 0) {
    if (*pattern == u'*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern != 0 && (*pattern == u'?' || *pattern == *name)) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == u'*')
    ++pattern;
  return *pattern == 0;
}

}  // namespace kovra
