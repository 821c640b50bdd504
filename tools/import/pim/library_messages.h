#pragma once
// The vCard library reports what it dislikes through GLib's log, which prints it on stderr, a
// line per fault (186 for one card of some phones). While a file is read, these messages are
// caught instead and given as one line of the file's report.

#include <cstddef>
#include <string>

namespace kovra::import {

class LibraryMessages {
 public:
  // Catches GLib's messages below the level of an error until destroyed.
  LibraryMessages();
  ~LibraryMessages();
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

  // One line for the report, empty when nothing was caught: how many, and the first.
  std::string Summary() const;

  // Takes one message (GLib's log handler calls this).
  void Catch(const char* domain, const char* message);

 private:
  std::size_t count_ = 0;
  std::string first_;
  // GLib's handler before this one (a GLogFunc), put back at the end; its data is null.
  void (*previousHandler_)() = nullptr;
};

}  // namespace kovra::import
