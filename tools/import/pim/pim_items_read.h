#pragma once
// What a vCard or iCalendar reader makes of one file: the items to store, each with the name a
// report gives it, handed on one at a time as they are read, and what it passed over.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/pim/pim_item_values.h"

namespace kovra::import {

struct ReadPimItem {
  pim::PimItemValues values;
  // How a report names the item: "VEVENT on line 12 (UID "x")", "card 3 (UID "y")".
  std::string label;
};

// Where a reader hands what it reads, as it reads it: a file of any size costs the memory of
// its largest item, not of all of them.
class PimItemSink {
 public:
  virtual ~PimItemSink() = default;
  // One item read. False stops the reading, with the reason in error.
  virtual bool Take(ReadPimItem item, std::string& error) = 0;
  // A property dropped or read only in part, an item skipped: one line, naming the item.
  virtual void Note(std::string note) = 0;
  // An item that could not be stored at all (named in a note too).
  virtual void Skip() = 0;
};

// The items of a file gathered in memory, for callers that want them all at once.
struct PimItemsRead final : PimItemSink {
  std::vector<ReadPimItem> items;
  std::vector<std::string> notes;
  std::size_t skipped = 0;

  // Keeps an item; one of the same identity read earlier from the file is replaced by it, in
  // its place, unless it is the newer copy (pim::IsOlderRevision); either way it is noted.
  bool Take(ReadPimItem item, std::string& error) override;
  void Note(std::string note) override { notes.push_back(std::move(note)); }
  void Skip() override { ++skipped; }

 private:
  // The position in items of each identity kept, behind its folder kind.
  std::unordered_map<std::string, std::size_t> positionOf_;
};

// Values whose bytes had to be repaired before they could be read, counted over a file and
// reported in one line each, whatever the number: 8-bit text without a character set, NUL
// bytes.
class TextRepairs {
 public:
  // A value of the item that was not UTF-8 and named no character set: read as windows-1252.
  void ReadAsWindows1252(std::string_view item, std::string_view property);
  // NUL bytes in a value: dropped from a text, kept as U+FFFD in a UID so that UIDs that
  // differ after a NUL stay apart.
  void NulBytes(std::string_view item, std::string_view property, std::size_t count);
  // The lines that say what was repaired, if anything.
  void Report(PimItemSink& sink) const;

 private:
  std::size_t windows1252_ = 0;
  std::string firstWindows1252_;
  std::size_t nulBytes_ = 0;
  std::string firstNul_;
};

// The raw lines of a text read from a stream, each without its line feed (a carriage return
// before it is kept), numbered from 1; a UTF-8 byte-order mark before the first is passed over.
class RawLineReader {
 public:
  explicit RawLineReader(std::istream& in) : in_(in) {}
  bool Next(std::string& line);
  std::size_t LineNumber() const { return number_; }
  // True when the stream failed other than by ending.
  bool Failed() const { return in_.bad(); }

 private:
  std::istream& in_;
  std::size_t number_ = 0;
};

// The text without a UTF-8 byte-order mark before it.
std::string_view WithoutByteOrderMark(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// The bytes, read as windows-1252, in UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace kovra::import
