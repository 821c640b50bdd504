#include "tools/import/mbox_split.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace kovra::import {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// Enough of a line to know what it is: a "From " line's sender and time, a header's name and a
// Content-Length's digits.
constexpr std::size_t kLineHead = 1024;

bool IsFromLine(std::string_view head) {
  return head.starts_with("From ");
}

bool IsBlankLine(std::string_view head) {
  return head == "\n" || head == "\r\n";
}

// "Name:" with a name of printable characters; some writers put blanks before the colon.
bool IsHeaderLine(std::string_view head) {
  std::size_t i = 0;
  while (i < head.size() && head[i] > ' ' && head[i] < 0x7F && head[i] != ':')
    ++i;
  if (i == 0)
    return false;
  while (i < head.size() && (head[i] == ' ' || head[i] == '\t'))
    ++i;
  return i < head.size() && head[i] == ':';
}

bool HeaderNameIs(std::string_view head, std::string_view lowerName) {
  if (head.size() <= lowerName.size())
    return false;
  for (std::size_t i = 0; i < lowerName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(head[i])) != lowerName[i])
      return false;
  }
  return head[lowerName.size()] == ':' || head[lowerName.size()] == ' ';
}

bool ContentLengthOf(std::string_view head, std::int64_t& length) {
  if (!HeaderNameIs(head, "content-length"))
    return false;
  std::string_view value = head.substr(head.find(':') + 1);
  const std::size_t start = value.find_first_not_of(" \t");
  if (start == std::string_view::npos)
    return false;
  value.remove_prefix(start);
  const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), length);
  const std::string_view rest(end, static_cast<std::size_t>(value.data() + value.size() - end));
  return status == std::errc() && end != value.data() && length >= 0 &&
         rest.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

MboxSplitter::MboxSplitter(int fd, std::int64_t begin, std::int64_t end)
    : fd_(fd), buffer_(kBlockSize), bufferOffset_(begin) {
  struct stat info {};
  if (fstat(fd_, &info) == 0)
    fileSize_ = end < 0 ? info.st_size : std::min<std::int64_t>(info.st_size, end);
}

bool MboxSplitter::Fill() {
  bufferOffset_ += static_cast<std::int64_t>(filled_);
  position_ = filled_ = 0;
  // Bytes past the size taken at the start belong to a message the next read takes whole.
  const std::size_t wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(
      fileSize_ - bufferOffset_, 0, static_cast<std::int64_t>(buffer_.size())));
  for (;;) {
    const ssize_t got = wanted == 0 ? 0 : pread(fd_, buffer_.data(), wanted, bufferOffset_);
    if (got >= 0) {
      filled_ = static_cast<std::size_t>(got);
      return got > 0;
    }
    if (errno != EINTR) {
      failed_ = true;
      error_ = errno;
      return false;
    }
  }
}

bool MboxSplitter::ReadLine(Line& line) {
  line.offset = bufferOffset_ + static_cast<std::int64_t>(position_);
  line.length = 0;
  line.head.clear();
  for (;;) {
    if (position_ == filled_ && !Fill())
      return line.length > 0 && !failed_;
    const char* start = buffer_.data() + position_;
    const std::size_t available = filled_ - position_;
    const void* lineEnd = std::memchr(start, '\n', available);
    const std::size_t taken =
        lineEnd != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start) + 1
                           : available;
    if (line.head.size() < kLineHead)
      line.head.append(start, std::min(taken, kLineHead - line.head.size()));
    line.length += static_cast<std::int64_t>(taken);
    position_ += taken;
    if (lineEnd != nullptr)
      return true;
  }
}

bool MboxSplitter::Take(Line& line) {
  if (pending_.empty())
    return ReadLine(line);
  line = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

// A "From " line begins a message when a header line follows it; the line after it is kept for
// the next Take either way.
bool MboxSplitter::HeaderLineFollows() {
  Line next;
  if (!Take(next))
    return false;
  const bool header = IsHeaderLine(next.head);
  pending_.push_front(std::move(next));
  return header;
}

// True when the message body ending at `end` is followed by nothing but the blank separator
// line, or by it and the next message's "From " line, whose offset goes into `next`.
bool MboxSplitter::LengthEndsMessage(std::int64_t end, std::int64_t& next) {
  if (end > fileSize_)
    return false;
  char window[kLineHead];
  const ssize_t got = pread(fd_, window,
                            static_cast<std::size_t>(std::min<std::int64_t>(
                                static_cast<std::int64_t>(sizeof window), fileSize_ - end)),
                            end);
  if (got < 0)
    return false;
  const std::string_view after(window, static_cast<std::size_t>(got));
  for (std::string_view separator : {"", "\n", "\r\n"}) {
    if (!after.starts_with(separator))
      continue;
    const std::string_view rest = after.substr(separator.size());
    next = end + static_cast<std::int64_t>(separator.size());
    if (next == fileSize_)
      return true;
    if (!IsFromLine(rest))
      continue;
    const std::size_t lineEnd = rest.find('\n');
    if (lineEnd != std::string_view::npos && IsHeaderLine(rest.substr(lineEnd + 1)))
      return true;
  }
  return false;
}

bool MboxSplitter::Next(MboxSpan& span) {
  Line from;
  // Past the first message, the line taken first is the separator found at the end of the last.
  if (!Take(from))
    return false;
  span = MboxSpan();
  span.number = ++number_;
  span.from = from.offset;
  std::string_view marker(from.head);
  while (!marker.empty() && (marker.back() == '\n' || marker.back() == '\r'))
    marker.remove_suffix(1);
  span.marker = marker;
  span.begin = from.offset + from.length;
  span.end = fileSize_;

  Line line;
  std::int64_t headerBytes = 0;
  std::int64_t contentLength = -1;
  std::int64_t bodyStart = -1;
  while (Take(line)) {
    if (IsBlankLine(line.head)) {
      bodyStart = line.offset + line.length;
      break;
    }
    // A message of header lines alone, followed at once by the next message.
    if (IsFromLine(line.head) && HeaderLineFollows()) {
      pending_.push_front(std::move(line));
      span.end = pending_.front().offset;
      span.headerTooLarge = headerBytes > kLargestMboxHeaderBlock;
      return true;
    }
    headerBytes += line.length;
    std::int64_t length = 0;
    if (ContentLengthOf(line.head, length))
      contentLength = length;
  }
  span.headerTooLarge = headerBytes > kLargestMboxHeaderBlock;
  if (bodyStart < 0)
    return !failed_;

  std::int64_t next = 0;
  if (contentLength >= 0 && contentLength <= fileSize_ - bodyStart &&
      LengthEndsMessage(bodyStart + contentLength, next)) {
    span.end = bodyStart + contentLength;
    span.framedByLength = true;
    pending_.clear();
    bufferOffset_ = next;
    position_ = filled_ = 0;
    return true;
  }
  while (Take(line)) {
    if (IsFromLine(line.head) && HeaderLineFollows()) {
      span.end = line.offset;
      pending_.push_front(std::move(line));
      return true;
    }
  }
  return !failed_;
}

}  // namespace kovra::import
