#pragma once
// Opening host paths so that nothing, not even a symbolic link, leads outside a base folder.

#include <string>

#include <sys/types.h>

namespace kovra {

// openat2 with RESOLVE_BENEATH: relative must stay below base, through links as well; a link
// that points outside fails with EXDEV. Gives the descriptor or -1 with errno set. Needs
// Linux 5.6 or later (ENOSYS before that, so every call fails rather than escapes).
int OpenBeneath(int baseFd, const std::string& relative, int flags, mode_t mode = 0);

}  // namespace kovra
