#pragma once
// How import and sync tell what became of each unit they read: one line with the summary and
// its notes on standard output, or the reason of a refusal on standard error, with the
// progress line kept out of the way.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/import/import_result.h"
#include "tools/kovra-device/progress_line.h"

namespace kovra::tool {

class UnitReport {
 public:
  UnitReport();

  ProgressLine& progress() { return progress_; }

  // "UNIT: 3 messages imported, 1 unchanged" and its notes, or "UNIT: not imported: REASON".
  // A note of a folder that could not be listed goes to standard error, as an error.
  void Result(const std::filesystem::path& unit, const import::ImportResult& result);
  // A line about a source on standard output ("  NOTE" under it) or an error on standard error.
  void Note(const std::string& line);
  void Error(const std::string& line);

  // True once anything was refused, skipped or reported as an error.
  bool anythingLeftOut() const { return leftOut_; }

 private:
  // True when standard output is a terminal, whose reader follows each line as it comes.
  static bool OutputIsTerminal();

  ProgressLine progress_;
  bool leftOut_ = false;
};

}  // namespace kovra::tool
