// kovra-search: runs one search of Kovra Find on a device and prints its rows.

#include <iostream>
#include <span>

#include "tools/kovra-search/search_command.h"

int main(int argc, char** argv) {
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  return kovra::tool::RunSearchCommand(arguments.subspan(1), std::cout, std::cerr);
}
