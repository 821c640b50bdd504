#pragma once
// Reads vCard files (2.1, 3.0, 4.0; any number of cards) into contacts of the personal-
// information store. The mapping of each vCard property to its store property is in
// docs/pim-store.md.

#include <istream>
#include <string>
#include <string_view>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Reads the cards of a stream one at a time, handing one contact per card to the sink as soon as
// its card is read: memory is bounded by the largest card. False, with the reason, when the
// text is not a sequence of whole cards (the sink may then have taken the cards before the
// fault: the caller drops them) or the sink refuses an item. A card the parser cannot read is
// skipped and noted; the others are kept.
bool ReadVCards(std::istream& in, PimItemSink& sink, std::string& error);

// The same over a text in memory; on a refusal read is left as it was.
bool ReadVCards(std::string_view text, PimItemsRead& read, std::string& error);

}  // namespace kovra::import
