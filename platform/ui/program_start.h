#pragma once
// Starting a host program without a shell and without waiting for it.

#include <string>
#include <vector>

namespace kovra {

// Starts `program` (looked up in PATH when it holds no slash) with `arguments` as its whole
// argument list, detached: the program is reparented away from us, so nothing needs to wait
// for it. Gives 0, or the errno that kept the process from starting.
int StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kovra
