/*
 * Keeps running totals of files, items and bytes and draws them over and over on one terminal
 * line. Inside a unit the totals are provisional: BeginUnit remembers where they stood, AddItem
 * raises them as items are taken, and EndUnit replaces what was added with the final figures, so
 * the two must come in pairs. Totals are kept even when nothing is shown.
 */
#include "tools/kovra-device/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "tools/import/import_result.h"

namespace kovra::tool {
namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
  return text;
}

}  // namespace

bool ErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

ProgressLine::ProgressLine(std::ostream& out, bool shown)
    : out_(out), shown_(shown), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
  Clear();
}

void ProgressLine::AddFiles(std::size_t count) {
  files_ += count;
  Update();
}

void ProgressLine::AddItem(std::uint64_t bytes) {
  ++items_;
  bytes_ += bytes;
  Update();
}

void ProgressLine::BeginUnit(std::uint64_t bytes) {
  unitItemsBefore_ = items_;
  unitBytesBefore_ = bytes_;
  unitBytes_ = bytes;
  Update();
}

void ProgressLine::EndUnit(std::size_t items) {
  // Counts from the remembered total, not from the current one: with 10 items before the unit, 3
  // told by AddItem and 5 held in all, the total becomes 15 and not 18.
  items_ = unitItemsBefore_ + items;
  bytes_ = unitBytesBefore_ + unitBytes_;
  Update();
}

void ProgressLine::Clear() {
  if (!drawn_)
    return;
  // Goes back to the first column and erases to the end of the line, so no tail of a longer text
  // stays behind.
  out_ << "\r\033[K" << std::flush;
  drawn_ = false;
}

void ProgressLine::Update() {
  if (!shown_)
    return;
  const auto now = std::chrono::steady_clock::now();
  // The interval holds only while the line stands; after Clear the next update draws at once.
  if (drawn_ && now - lastDrawn_ < kRedrawInterval)
    return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  out_ << "\r\033[K" << import::Counted(files_, "file") << ", " << import::Counted(items_, "item")
       << ", " << Megabytes(static_cast<double>(bytes_)) << ", "
       << Megabytes(seconds > 0 ? static_cast<double>(bytes_) / seconds : 0) << "/s" << std::flush;
  drawn_ = true;
}

}  // namespace kovra::tool
