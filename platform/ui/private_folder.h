#pragma once
// The folder of this user's own where the running instance leaves its socket: one that no
// other user can take first, fill or read.

#include <optional>
#include <string>

namespace kovra {

// True when `path` is a folder (not a link to one) of this user's alone: owned by this user
// and closed to everyone else (no group or other permission bits). Otherwise false, with the
// reason in `problem`.
bool IsPrivateFolder(const std::string& path, std::string& problem);

// $XDG_RUNTIME_DIR when it is set and private; otherwise "kovra-find-UID" in the temporary
// folder ($TMPDIR or /tmp), made with mode 0700 when missing. Nullopt, with the reason, when
// that folder is not private (another user made it first, or it is open to others).
std::optional<std::string> PrivateRuntimeFolder(std::string& problem);

}  // namespace kovra
