#pragma once
// Finds where each message of an mbox file begins and ends, reading the file once in blocks, so
// that memory stays the same whatever the file's size.
//
// A message begins after a "From " line at the start of the file or one whose next line is a
// header line; a "From " line in a body that the writer did not quote ("From here on, ...") is
// part of that body. A Content-Length header frames its message only where the length ends it
// exactly at the next message's "From " line or at the end of the file; a stale one is not
// followed.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kovra::import {

struct MboxSpan {
  int number = 0;               // 1 for the file's first message
  std::int64_t from = 0;        // where its "From " line begins
  std::string marker;           // its "From " line, without the line end (at most 1 KiB of it)
  std::int64_t begin = 0;       // the first byte after the "From " line
  std::int64_t end = 0;         // the next message's "From " line, or the end of the file
  bool framedByLength = false;  // ends where its Content-Length says, with no separator line
  bool headerTooLarge = false;  // its header block holds more than kLargestMboxHeaderBlock
};

// No mail program writes a header block this large (mail servers cut or refuse far smaller
// ones); reading one into texts would cost many times its size.
inline constexpr std::int64_t kLargestMboxHeaderBlock = 1 << 20;

class MboxSplitter {
 public:
  // Reads the open file `fd` (not taken over) from `begin`, where a "From " line starts: the
  // first byte, or where an earlier read of a file that has only grown since ended. It reads no
  // further than `end` when one is given (not negative), nor than the size the file has now:
  // what a writer appends meanwhile is left for a later read.
  explicit MboxSplitter(int fd, std::int64_t begin = 0, std::int64_t end = -1);

  // The next message; false at the end of the file, or when the file cannot be read (failed()).
  bool Next(MboxSpan& span);
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  struct Line {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::string head;  // its first bytes, the line end included when it is among them
  };

  bool ReadLine(Line& line);
  bool Take(Line& line);
  bool Fill();
  bool HeaderLineFollows();
  bool LengthEndsMessage(std::int64_t end, std::int64_t& next);

  int fd_;
  std::int64_t fileSize_ = 0;
  std::vector<char> buffer_;
  std::int64_t bufferOffset_ = 0;  // of buffer_[0] in the file
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::deque<Line> pending_;  // lines read ahead and not yet taken
  int number_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace kovra::import
