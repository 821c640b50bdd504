// kovra-device: makes and fills device folders.

#include <cstring>
#include <iostream>
#include <span>

#include "platform/host/standard_output.h"
#include "tools/kovra-device/subcommand.h"

namespace kovra::tool {
namespace {

// Rows are shown in this order by PrintUsage and matched by exact name in Run. A line break inside
// a summary is followed by six spaces, the same indent that PrintUsage puts before the first line.
constexpr Subcommand kSubcommands[] = {
    {"create", "[DIR]", "make an empty device, with the user manual, in DIR", RunCreate},
    {"demo", "[DIR] [--scale N]",
     "fill the device in DIR (made when missing) with sample files, the same on every run; each\n"
     "      step of N adds 1,000 files and 20 help pages in 112 folders (default 1)",
     RunDemo},
    {"import", "[DIR] [--store NAME] SOURCE...",
     "import each SOURCE (a file, or a folder of them) into the device's stores; e-mail goes\n"
     "      into the store NAME (\"Mail\")",
     RunImport},
    {"sync", "[DIR]",
     "import the [[source]]s of DIR/device.toml, reading only the files changed since the last\n"
     "      sync",
     RunSync},
};

void PrintUsage(std::ostream& out) {
  out << "usage: kovra-device SUBCOMMAND ARGUMENTS... | --help | --version\n\n";
  for (const Subcommand& subcommand : kSubcommands) {
    out << "  kovra-device " << subcommand.name << ' ' << subcommand.arguments << "\n      "
        << subcommand.summary << '\n';
  }
  out << "\nWithout DIR, the device is $KOVRA_DEVICE when set, else your own device in\n"
         "$XDG_DATA_HOME/kovra-find/device (~/.local/share/kovra-find/device): the one that\n"
         "kovra-find and kovra-search open when no --device is given.\n";
}

int UsageError(const Subcommand& subcommand) {
  std::cerr << "usage: kovra-device " << subcommand.name << ' ' << subcommand.arguments << '\n';
  return 2;
}

int Run(std::span<char* const> arguments) {
  // The size is tested first, so arguments[1] is read only when it exists; arguments[0] is the
  // program's own name.
  if (arguments.size() < 2 || std::strcmp(arguments[1], "--help") == 0 ||
      std::strcmp(arguments[1], "help") == 0) {
    // Help that was asked for is the output of the run: standard output, status 0. A call without
    // a subcommand gets the same text as an error: standard error, status 2.
    PrintUsage(arguments.size() < 2 ? std::cerr : std::cout);
    return arguments.size() < 2 ? 2 : 0;
  }
  if (std::strcmp(arguments[1], "--version") == 0) {
    std::cout << "kovra-device (Kovra Find) " KOVRA_VERSION "\n";
    return 0;
  }
  for (const Subcommand& subcommand : kSubcommands) {
    if (std::strcmp(arguments[1], subcommand.name) != 0)
      continue;
    // Drops the program's and the subcommand's names: for "kovra-device import a.vcf" RunImport
    // gets only "a.vcf". The span may be empty, so each subcommand checks its size before reading
    // from it.
    const int code = subcommand.run(arguments.subspan(2));
    // kWrongArguments is -1 and a signal to this function alone; returned from main it would reach
    // a shell as 255.
    return code == kWrongArguments ? UsageError(subcommand) : code;
  }
  std::cerr << "kovra-device: no subcommand " << arguments[1] << "\n\n";
  PrintUsage(std::cerr);
  return 2;
}

}  // namespace
}  // namespace kovra::tool

int main(int argc, char** argv) {
  const int code = kovra::tool::Run(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
  // A report that did not reach its file (a full disk, a closed pipe) is a failure: a timer or
  // a script would otherwise take the run for one without fault.
  if (const int error = kovra::FinishStandardOutput(); error != 0) {
    std::cerr << "kovra-device: cannot write to standard output: " << std::strerror(error) << '\n';
    // A failure of the subcommand keeps its own status: 0 becomes 1 here, while 2 stays 2.
    return code == 0 ? 1 : code;
  }
  return code;
}
