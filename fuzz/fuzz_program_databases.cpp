// Fuzz target: the databases of GNOME Calls, Chatty, Evolution Data Server and Thunderbird.
// The first byte picks the program, the rest is its database file.

#include "fuzz/fuzz_input.h"
#include "tools/import/programs/chatty_history.h"
#include "tools/import/programs/eds_address_book.h"
#include "tools/import/programs/gnome_calls.h"
#include "tools/import/programs/thunderbird_address_book.h"
#include "tools/import/programs/thunderbird_calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no byte to pick a program with, and size - 1 would wrap round to a huge
  // length.
  if (size == 0)
    return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  std::string error;
  bool read = false;
  // The remainder gives every byte value a reader: 7 % 5 is 2, so a first byte of 7 picks the
  // Evolution address book.
  switch (data[0] % 5) {
    case 0: {
      kovra::import::GnomeCallsRead calls;
      read = kovra::import::ReadGnomeCalls(kovra::fuzz::WriteScratchFile("records.db", file), calls,
                                           error);
      // The counts are compared only after a successful read. Each skipped call must leave one
      // note, so 3 skipped calls with 2 notes stop the run.
      kovra::fuzz::Require(!read || calls.skipped == calls.notes.size(),
                           "every call skipped is named");
      break;
    }
    case 1: {
      std::vector<kovra::import::ImportedMessage> messages;
      read = kovra::import::ReadChattyHistory(
          kovra::fuzz::WriteScratchFile("chatty-history.db", file), messages, error);
      break;
    }
    case 2: {
      kovra::import::PimItemsRead items;
      read = kovra::import::ReadEdsAddressBook(kovra::fuzz::WriteScratchFile("contacts.db", file),
                                               items, error);
      break;
    }
    case 3: {
      kovra::import::PimItemsRead items;
      read = kovra::import::ReadThunderbirdAddressBook(
          kovra::fuzz::WriteScratchFile("abook.sqlite", file), items, error);
      break;
    }
    // Only remainder 4 gets here. As the default, it also ensures that read is set by a reader on
    // every path to the check below.
    default: {
      kovra::import::PimItemsRead items;
      read = kovra::import::ReadThunderbirdCalendar(
          kovra::fuzz::WriteScratchFile("local.sqlite", file), items, error);
      break;
    }
  }
  // One check serves all five readers, since each reports through the same read and error.
  kovra::fuzz::Require(read || !error.empty(), "a refused database says why");
  return 0;
}
