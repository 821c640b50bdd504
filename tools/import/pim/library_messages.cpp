/*
 * Swaps GLib's process-wide default log handler for one that passes each message to the object
 * given as its user data, and puts the former one back on destruction. Objects that overlap must
 * therefore be destroyed in the reverse order of their making.
 */
#include "tools/import/pim/library_messages.h"

#include <glib.h>

namespace kovra::import {
namespace {

void Handle(const gchar* domain, GLogLevelFlags /*level*/, const gchar* message, gpointer self) {
  static_cast<LibraryMessages*>(self)->Catch(domain, message);
}

}  // namespace

LibraryMessages::LibraryMessages() {
  previousHandler_ = reinterpret_cast<void (*)()>(g_log_set_default_handler(Handle, this));
}

LibraryMessages::~LibraryMessages() {
  g_log_set_default_handler(reinterpret_cast<GLogFunc>(previousHandler_), nullptr);
}

void LibraryMessages::Catch(const char* domain, const char* message) {
  // Only the first message is copied; later ones just raise the count, so memory does not grow
  // with their number.
  if (count_++ == 0) {
    first_ = std::string(domain != nullptr ? domain : "library") + ": " +
             (message != nullptr ? message : "");
  }
}

std::string LibraryMessages::Summary() const {
  if (count_ == 0)
    return {};
  return "the parser complained " + std::to_string(count_) + (count_ == 1 ? " time" : " times") +
         " (the first: " + first_ + ")";
}

}  // namespace kovra::import
