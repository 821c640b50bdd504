#pragma once
// The command line the store benches share: `--runs R`, `--device DIR`, `--tsv`,
// `--clock wall|cpu`, `--only STEP`, and the counts of the items each bench generates
// (`--contacts N`, ...).

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "bench/store_bench_clock.h"

namespace kovra::bench {

// A count of generated items the bench takes as `--NAME N`.
struct CountOption {
  const char* name;  // with its dashes: "--contacts"
  std::size_t* count;
};

struct StoreBenchArguments {
  int runs = 5;                  // at least 1
  std::filesystem::path device;  // empty: a temporary device
  bool tsv = false;
  // One step alone, run `runs` times with nothing printed, for a profiler or `perf stat`; empty:
  // every step, timed.
  std::string only;
};

// Reads the command line into `arguments` (which holds the bench's defaults) and the counts.
// False, with the reason on stderr, for an unknown option, an option without its value, or a
// clock other than cpu and wall.
inline bool ReadStoreBenchArguments(int argc, char** argv,
                                    std::initializer_list<CountOption> counts,
                                    StoreBenchArguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (std::strcmp(option, "--tsv") == 0) {
      arguments.tsv = true;
      continue;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "%s needs a value\n", option);
      return false;
    }
    const char* value = argv[++i];
    const auto count = std::find_if(counts.begin(), counts.end(), [&](const CountOption& known) {
      return std::strcmp(option, known.name) == 0;
    });
    if (count != counts.end()) {
      *count->count = std::strtoul(value, nullptr, 10);
    } else if (std::strcmp(option, "--runs") == 0) {
      arguments.runs = std::max(1, std::atoi(value));
    } else if (std::strcmp(option, "--device") == 0) {
      arguments.device = value;
    } else if (std::strcmp(option, "--only") == 0) {
      arguments.only = value;
    } else if (std::strcmp(option, "--clock") == 0) {
      if (!ChooseClock(value)) {
        std::fprintf(stderr, "--clock takes cpu or wall\n");
        return false;
      }
    } else {
      std::fprintf(stderr, "unknown option %s\n", option);
      return false;
    }
  }
  return true;
}

}  // namespace kovra::bench
