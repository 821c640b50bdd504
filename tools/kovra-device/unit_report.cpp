#include "tools/kovra-device/unit_report.h"

#include <unistd.h>

#include "platform/host/standard_output.h"
#include "tools/sync/device_sync.h"

namespace kovra::tool {

UnitReport::UnitReport() : progress_(std::cerr, ErrorIsTerminal()) {}

bool UnitReport::OutputIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

void UnitReport::Result(const std::filesystem::path& unit, const import::ImportResult& result) {
  progress_.Clear();
  if (!result.ok) {
    leftOut_ = true;
    // What was said on standard output comes first where both streams go to one file.
    std::cout.flush();
    std::cerr << unit.string() << ": not imported: " << result.reason << '\n';
  } else {
    leftOut_ = leftOut_ || result.counts.skipped > 0;
    std::cout << unit.string() << ": " << import::Summary(result) << '\n';
  }
  for (const std::string& note : result.notes) {
    // A folder of the unit that could not be listed (a Maildir's cur/) left its mail out: an
    // error, which fails the run, not a note.
    if (sync::IsListingFailure(note)) {
      leftOut_ = true;
      std::cout.flush();
      std::cerr << note << '\n';
    } else {
      std::cout << "  " << note << '\n';
    }
  }
  // A line a file on a terminal, as it comes; into a file or a pipe in blocks, not one write
  // per file read.
  if (OutputIsTerminal())
    std::cout.flush();
  NoteStandardOutputFailure();
}

void UnitReport::Note(const std::string& line) {
  progress_.Clear();
  std::cout << "  " << line << '\n' << std::flush;
  NoteStandardOutputFailure();
}

void UnitReport::Error(const std::string& line) {
  progress_.Clear();
  leftOut_ = true;
  std::cout.flush();
  std::cerr << line << '\n';
}

}  // namespace kovra::tool
