#pragma once
// The address books of Evolution Data Server (GNOME Contacts, Evolution, Chatty and Calls look
// contacts up there): ~/.local/share/evolution/addressbook/SOURCE/contacts.db, an SQLite
// database that keeps each contact's whole vCard. The layout is in docs/program-sources.md.

#include <filesystem>
#include <string>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Reads every contact's vCard with the vCard reader, into read. False, with the reason, when
// the file is busy, half-written, damaged or not such an address book.
bool ReadEdsAddressBook(const std::filesystem::path& file, PimItemsRead& read, std::string& error);

}  // namespace kovra::import
