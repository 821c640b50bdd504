#include "tools/import/pim/pim_import.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
#include "tools/import/file_reading.h"
#include "tools/import/pim/icalendar_reader.h"
#include "tools/import/pim/vcard_reader.h"

namespace kovra::import {
namespace {

std::string LowerEnding(const std::filesystem::path& file) {
  std::string ending = file.extension().string();
  for (char& c : ending)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending;
}

// The noun the counts of a file count: what all its items are, or "item" for a mix.
std::string ItemNoun(PimSource kind, const PimItemsRead& read) {
  if (kind == PimSource::kVCard)
    return "contact";
  bool appointments = false, tasks = false;
  for (const ReadPimItem& item : read.items)
    (item.values.kind == kPimFolderCalendar ? appointments : tasks) = true;
  return appointments == tasks ? "item" : appointments ? "appointment" : "task";
}

// Stores the items as one file of the session; false, with the reason, when any write fails
// (then the session takes back the whole file).
bool WriteItems(StoreSession& session, const PimItemsRead& read, ImportCounts& counts,
                std::string& error) {
  pim::PimStoreWriter* writer = session.Pim(error);
  if (writer == nullptr)
    return false;
  for (const ReadPimItem& item : read.items) {
    switch (writer->Put(item.values, error)) {
      case pim::PimPutResult::kAdded:
        ++counts.imported;
        break;
      case pim::PimPutResult::kUpdated:
        ++counts.updated;
        break;
      case pim::PimPutResult::kUnchanged:
        ++counts.unchanged;
        break;
      case pim::PimPutResult::kFailed:
        error = item.label + ": " + error;
        return false;
    }
  }
  return true;
}

}  // namespace

PimSource PimSourceOf(const std::filesystem::path& file) {
  std::string ending = LowerEnding(file);
  if (ending == ".vcf" || ending == ".vcard")
    return PimSource::kVCard;
  if (ending == ".ics" || ending == ".ical")
    return PimSource::kICalendar;
  return PimSource::kNone;
}

ImportResult ImportPimSource(const std::filesystem::path& device,
                             const std::filesystem::path& file) {
  return ImportFileAlone(device,
                         [&](StoreSession& session) { return ImportPimSource(session, file); });
}

ImportResult ImportPimSource(StoreSession& session, const std::filesystem::path& file) {
  const PimSource kind = PimSourceOf(file);
  if (kind == PimSource::kNone)
    return ImportResult::Refused("neither a vCard nor an iCalendar file");
  std::string text, error;
  if (!ReadWholeFile(file, text, error))
    return ImportResult::Refused(error);
  PimItemsRead read;
  const bool parsed = kind == PimSource::kVCard ? ReadVCards(std::move(text), read, error)
                                                : ReadICalendar(text, read, error);
  text = std::string();  // the items hold what is kept of it
  if (!parsed)
    return ImportResult::Refused(error);
  ImportResult result;
  if (!WriteItems(session, read, result.counts, error))
    return ImportResult::StoreFailed(error);
  result.ok = true;
  result.item = ItemNoun(kind, read);
  result.counts.skipped = read.skipped;
  result.notes = std::move(read.notes);
  return result;
}

}  // namespace kovra::import
