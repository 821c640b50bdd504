#pragma once
// The subcommands of kovra-device: one function each, in a file of its own, listed in the
// table of main.cpp.

#include <filesystem>
#include <optional>
#include <span>

namespace kovra::tool {

struct Subcommand {
  const char* name;
  const char* arguments;  // shown in the usage text
  const char* summary;
  // Gets the arguments after the subcommand's name; gives the exit code, or kWrongArguments
  // for arguments that do not fit (main then shows the subcommand's usage).
  int (*run)(std::span<char* const> arguments);
};

inline constexpr int kWrongArguments = -1;

// The device of a subcommand whose DIR was left out: the one that the programs open when none
// is named. Nullopt, with the reason on stderr, when there is none.
std::optional<std::filesystem::path> DefaultDeviceFor(const char* subcommand);

int RunCreate(std::span<char* const> arguments);
int RunDemo(std::span<char* const> arguments);
int RunImport(std::span<char* const> arguments);
int RunSync(std::span<char* const> arguments);

}  // namespace kovra::tool
