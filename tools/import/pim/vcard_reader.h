#pragma once
// Reads vCard files (2.1, 3.0, 4.0; any number of cards) into contacts of the personal-
// information store. The mapping of each vCard property to its store property is in
// docs/pim-store.md.

#include <string>
#include <string_view>
#include <vector>

#include "platform/pim/pim_store_writer.h"

namespace kovra::import {

// Appends one contact per card. False, with the reason, when the text is not a sequence of
// whole cards; contacts holds nothing new then.
bool ReadVCards(std::string_view text, std::vector<pim::PimItemValues>& contacts,
                std::string& error);

}  // namespace kovra::import
