#pragma once
// Runs kovra-device as the user runs it, for the tests of its commands.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kovra::testing {

struct CommandRun {
  int exitStatus = -1;
  std::string out, err;
};

// Starts kovra-device with these arguments, its output going to out.txt and err.txt in
// `scratch` (standard output to `outFile` instead, when given); the child's id, or -1.
pid_t StartKovraDevice(std::vector<std::string> arguments, const std::filesystem::path& scratch,
                       const std::filesystem::path& outFile = {});

// Runs kovra-device to its end; its exit status (-1 when it did not exit) and output.
CommandRun RunKovraDevice(std::vector<std::string> arguments, const std::filesystem::path& scratch,
                          const std::filesystem::path& outFile = {});

std::string FileContents(const std::filesystem::path& file);

}  // namespace kovra::testing
