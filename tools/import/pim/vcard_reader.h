#pragma once
// Reads vCard files (2.1, 3.0, 4.0; any number of cards) into contacts of the personal-
// information store. The mapping of each vCard property to its store property is in
// docs/pim-store.md.

#include <string>
#include <string_view>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Reads one contact per card into read, releasing the text as soon as it is parsed. False, with the
// reason, when the text is not a sequence of whole cards; read is then left as it was. A card the
// parser cannot read is skipped and noted; the others are kept.
bool ReadVCards(std::string text, PimItemsRead& read, std::string& error);

}  // namespace kovra::import
