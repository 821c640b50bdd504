#include "tools/kovra-device/unit_report.h"

#include "platform/host/standard_output.h"

namespace kovra::tool {

UnitReport::UnitReport() : progress_(std::cerr, ErrorIsTerminal()) {}

void UnitReport::Result(const std::filesystem::path& unit, const import::ImportResult& result) {
  progress_.Clear();
  if (!result.ok) {
    leftOut_ = true;
    std::cerr << unit.string() << ": not imported: " << result.reason << '\n';
  } else {
    leftOut_ = leftOut_ || result.counts.skipped > 0;
    std::cout << unit.string() << ": " << import::Summary(result) << '\n';
  }
  for (const std::string& note : result.notes)
    std::cout << "  " << note << '\n';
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
  std::cerr << line << '\n';
}

}  // namespace kovra::tool
