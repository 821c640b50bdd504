// kovra-search: runs one search of Kovra Find on a device and prints its rows.

#include <cstring>
#include <iostream>
#include <span>

#include "platform/host/standard_output.h"
#include "tools/kovra-search/search_command.h"

namespace {

constexpr int kCannotWrite = 2;

}  // namespace

int main(int argc, char** argv) {
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  const int status = kovra::tool::RunSearchCommand(arguments.subspan(1), std::cout, std::cerr);
  if (const int error = kovra::FinishStandardOutput(); error != 0) {
    std::cerr << "kovra-search: cannot write to standard output: " << std::strerror(error) << '\n';
    return kCannotWrite;
  }
  return status;
}
