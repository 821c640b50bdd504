#pragma once
// The kovra-search command: one search on a device from the command line, rows printed.

#include <ostream>
#include <span>

namespace kovra::tool {

// kovra-search with its arguments (without the program name): runs one search on a device as
// Go does and prints the rows. Gives the exit status: 0 rows found, 1 none, 2 a usage error or
// a device that cannot be used (with a one-line message on err).
int RunSearchCommand(std::span<char* const> arguments, std::ostream& out, std::ostream& err);

}  // namespace kovra::tool
