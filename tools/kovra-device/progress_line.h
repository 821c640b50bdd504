#pragma once
// The one updating line that shows a long import or sync at work on a terminal: files, items,
// bytes and rate. Nothing of it is written when standard error is not a terminal.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>

namespace kovra::tool {

class ProgressLine {
 public:
  // Shown on `out` only when `shown` (isatty of standard error, as the commands ask).
  ProgressLine(std::ostream& out, bool shown);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void AddFile() { AddFiles(1); }
  void AddFiles(std::size_t count);
  // A unit of `bytes` (one source file, or the changed files of a Maildir) begins to be read;
  // its items are told one by one as they are taken, where the importer tells them.
  void BeginUnit(std::uint64_t bytes);
  void AddItem(std::uint64_t bytes);
  // The unit is read: it held `items` items in all.
  void EndUnit(std::size_t items);

  // Takes the line away so that a report line can be written; the next update draws it again.
  void Clear();

 private:
  void Update();

  std::ostream& out_;
  bool shown_;
  bool drawn_ = false;
  std::size_t files_ = 0;
  std::size_t items_ = 0;
  std::uint64_t bytes_ = 0;
  std::size_t unitItemsBefore_ = 0;
  std::uint64_t unitBytesBefore_ = 0;
  std::uint64_t unitBytes_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

// True when standard error is a terminal.
bool ErrorIsTerminal();

}  // namespace kovra::tool
