#include "tools/sync/unit_import.h"

#include <cctype>
#include <sstream>

#include "tools/import/pim/pim_import.h"

namespace kovra::sync {
namespace {

// The contacts, appointments and tasks of one file. The personal-information importer reports
// in text; its line becomes the result's note, its refusal the reason.
import::ImportResult ImportPimFile(const std::filesystem::path& device,
                                   const std::filesystem::path& file){std::ostringstream out;
std::ostringstream err;
const bool ok = import::ImportPimSource(device, file, out, err);
const auto afterName = [&file](std::string text) {
  const std::string prefix = file.string() + ": ";
  if (text.starts_with(prefix))
    text.erase(0, prefix.size());
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.pop_back();
  return text;
};
if (!ok) {
  std::string reason = afterName(err.str());
  if (reason.starts_with("not imported: "))
    reason.erase(0, 14);
  return import::ImportResult::Refused(reason);
}
// "2 contacts, 1 appointments, 0 tasks": every item of the file is new to the store.
import::ImportResult result;
result.ok = true;
const std::string line = afterName(out.str());
std::istringstream words(line);
for (std::string word; words >> word;) {
  if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
    result.counts.imported += std::stoul(word);
}
result.notes.push_back(line);
return result;
}  // namespace

}  // namespace kovra::sync

std::filesystem::path FileOfUnit(const ImportUnit& unit) {
  std::error_code ec;
  return std::filesystem::is_directory(unit.path, ec) ? unit.path / "mbox" : unit.path;
}

import::ImportResult ImportWholeUnit(const std::filesystem::path& device, const ImportUnit& unit,
                                     const import::MessagingImportOptions& options){
    if (unit.kind == UnitKind::kPim) return ImportPimFile(device, unit.path);
return import::ImportMessagingSource(device, unit.path, options);
}

}  // namespace kovra::sync
