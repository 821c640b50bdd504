#include "tools/import/pim/pim_import.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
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

bool ReadFileText(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = ec ? ec.message() : "not a regular file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  return true;
}

bool WriteItems(const std::filesystem::path& device, const std::vector<pim::PimItemValues>& items,
                std::string& error) {
  auto writer = pim::PimStoreWriter::Open(pim::PimDatabasePath(device), error);
  if (!writer || !writer->Begin(error))
    return false;
  for (const pim::PimItemValues& item : items) {
    if (!writer->Add(item, error)) {
      writer->Rollback();
      return false;
    }
  }
  return writer->Commit(error);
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

bool ImportPimSource(const std::filesystem::path& device, const std::filesystem::path& file,
                     std::ostream& out, std::ostream& err) {
  PimSource kind = PimSourceOf(file);
  std::string text, error;
  std::vector<pim::PimItemValues> items;
  bool ok = kind != PimSource::kNone && ReadFileText(file, text, error);
  if (kind == PimSource::kNone)
    error = "neither a vCard nor an iCalendar file";
  if (ok) {
    ok = kind == PimSource::kVCard ? ReadVCards(text, items, error)
                                   : ReadICalendar(text, items, error);
  }
  if (ok)
    ok = WriteItems(device, items, error);
  if (!ok) {
    err << file.string() << ": not imported: " << error << "\n";
    return false;
  }
  int counts[3] = {0, 0, 0};
  for (const pim::PimItemValues& item : items) {
    ++counts[item.kind == kPimFolderContacts ? 0 : item.kind == kPimFolderCalendar ? 1 : 2];
  }
  out << file.string() << ": " << counts[0] << " contacts, " << counts[1] << " appointments, "
      << counts[2] << " tasks\n";
  return true;
}

}  // namespace kovra::import
