/*
 * Turns one file, or items another reader has gathered, into writes to a device's store and an
 * ImportResult that counts and explains them. The ending decides whether a file is taken at all;
 * its first lines may then switch it to the other reader. That reader hands items, notes and skips
 * to a StoreSink, which fills a result it holds by reference, so the result must outlive the sink.
 * Finish comes last, since it appends the number of notes left out.
 */
#include "tools/import/pim/pim_import.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
#include "tools/import/file_reading.h"
#include "tools/import/pim/icalendar_reader.h"
#include "tools/import/pim/library_messages.h"
#include "tools/import/pim/vcard_reader.h"
#include "tools/import/store_session.h"

namespace kovra::import {
namespace {

// A file with thousands of faults reports the first this many and counts the rest: the report
// stays readable, and its memory bounded.
constexpr std::size_t kMostNotesPerFile = 1000;

std::string LowerEnding(const std::filesystem::path& file) {
  std::string ending = file.extension().string();
  for (char& c : ending)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending;
}

// Only text is raised to upper case, so word must be given in capitals: "begin:vcard" matches
// "BEGIN:VCARD", but a lower-case letter in word would match nothing.
bool IsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
      return false;
  }
  return true;
}

// What the first line that is not blank says the file is, whatever its ending: a calendar
// saved as .vcf is still a calendar. The version of a calendar is looked for on the lines
// after it.
struct Sniffed {
  PimSource kind = PimSource::kNone;
  bool vCalendar1 = false;  // VERSION:1.0 inside a calendar
};

// Expects the stream at its start and leaves it there. When kind stays kNone, the caller goes by
// the ending.
Sniffed Sniff(std::istream& in) {
  Sniffed sniffed;
  RawLineReader lines(in);
  std::string line;
  int looked = 0;
  while (lines.Next(line) && looked < 50) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty())
      continue;
    ++looked;
    if (sniffed.kind == PimSource::kNone) {
      if (IsWord(line, "BEGIN:VCARD")) {
        sniffed.kind = PimSource::kVCard;
        break;
      }
      if (!IsWord(line, "BEGIN:VCALENDAR"))
        break;
      sniffed.kind = PimSource::kICalendar;
    } else if (IsWord(line, "VERSION:1.0")) {
      sniffed.vCalendar1 = true;
      break;
    } else if (line.size() > 6 && IsWord(line.substr(0, 6), "BEGIN:")) {
      // A component such as VEVENT begins here. The calendar's own properties are looked for only
      // before it, so a VERSION:1.0 further down is not taken for the calendar's.
      break;
    }
  }
  // A short file may have been read to its end, which sets the fail bit, and seekg does not move
  // while that is set: the reader would then get no lines.
  in.clear();
  in.seekg(0);
  return sniffed;
}

// Writes each item into the store as it is read, all inside the file's one transaction.
class StoreSink final : public PimItemSink {
 public:
  StoreSink(pim::PimStoreWriter& writer, ImportResult& result) : writer_(writer), result_(result) {}

  bool Take(ReadPimItem item, std::string& error) override {
    (item.values.kind == kPimFolderCalendar ? appointments_ : tasks_) = true;
    pim::PutFindings found;
    const sqlite::WriteOutcome put = writer_.Put(item.values, error, &found);
    // The same item twice in one file is one item: the second is not counted again.
    const bool repeat = found.repeat && !item.values.identity.empty();
    ImportCounts& counts = result_.counts;
    // An older copy changes nothing in the store. It counts as unchanged only when the newer one
    // was there before this file; otherwise that item has been counted already.
    if (found.keptNewer) {
      if (repeat) {
        Note(item.label + ": an older copy of an item before it in the file; the newer one " +
             "is kept");
      } else {
        ++counts.unchanged;
        Note(item.label + ": older than the copy in the store (by its " +
             (item.values.kind == kPimFolderContacts ? "REV" : "SEQUENCE and LAST-MODIFIED") +
             "); the store's copy is kept");
      }
      return true;
    }
    switch (put) {
      case sqlite::WriteOutcome::kAdded:
        ++counts.imported;
        break;
      case sqlite::WriteOutcome::kUpdated:
      case sqlite::WriteOutcome::kUnchanged:
        // An identity met twice in a file new to the store is kAdded, then a repeat: imported
        // stays 1, and only a note tells of the second.
        if (repeat)
          Note(item.label + ": the same item as one before it in the file; the later one is kept");
        else
          ++(put == sqlite::WriteOutcome::kUpdated ? counts.updated : counts.unchanged);
        break;
      case sqlite::WriteOutcome::kFailed:
        error = item.label + ": " + error;
        return false;
    }
    return true;
  }

  void Note(std::string note) override {
    // Notes already in the result when the sink was made, such as the readAs lines, count toward
    // the limit too.
    if (result_.notes.size() < kMostNotesPerFile)
      result_.notes.push_back(std::move(note));
    else
      ++notesLeftOut_;
  }

  void Skip() override { ++result_.counts.skipped; }

  // The noun the counts of a file count: what all its items are, or "item" for a mix.
  std::string CalendarNoun() const {
    // The flags are equal for a mix and for a file without items. Take sets tasks_ for contacts as
    // well, so callers must settle on "contact" before asking here.
    return appointments_ == tasks_ ? "item" : appointments_ ? "appointment" : "task";
  }

  void Finish() {
    // Appended directly, since Note would only count this line as one more left out: 1,200 notes
    // end as the first 1,000 and "and 200 notes more".
    if (notesLeftOut_ != 0)
      result_.notes.push_back("and " + std::to_string(notesLeftOut_) + " notes more");
  }

 private:
  pim::PimStoreWriter& writer_;
  ImportResult& result_;
  bool appointments_ = false, tasks_ = false;
  std::size_t notesLeftOut_ = 0;
};

}  // namespace

PimSource PimSourceOf(const std::filesystem::path& file) {
  // A file named just ".ics" has no extension by the rules of std::filesystem, so it comes out as
  // kNone.
  std::string ending = LowerEnding(file);
  if (ending == ".vcf" || ending == ".vcard")
    return PimSource::kVCard;
  if (ending == ".ics" || ending == ".ical" || ending == ".vcs")
    return PimSource::kICalendar;
  return PimSource::kNone;
}

ImportResult ImportPimSource(const std::filesystem::path& device,
                             const std::filesystem::path& file) {
  return ImportFileAlone(device,
                         [&](StoreSession& session) { return ImportPimSource(session, file); });
}

ImportResult ImportPimSource(StoreSession& session, const std::filesystem::path& file) {
  PimSource kind = PimSourceOf(file);
  if (kind == PimSource::kNone)
    return ImportResult::Refused("neither a vCard nor an iCalendar file");
  std::string error;
  FileStream in;
  if (!OpenFileForReading(file, in, error))
    return ImportResult::Refused(error);
  const Sniffed sniffed = Sniff(in);
  std::vector<std::string> readAs;
  if (sniffed.kind == PimSource::kICalendar && kind == PimSource::kVCard) {
    kind = PimSource::kICalendar;
    readAs.push_back("read as a calendar: it holds one, not cards");
  }
  if (sniffed.kind == PimSource::kVCard && kind == PimSource::kICalendar) {
    kind = PimSource::kVCard;
    readAs.push_back("read as cards: it holds them, not a calendar");
  }
  if (sniffed.vCalendar1)
    readAs.push_back("a vCalendar 1.0 file, read as iCalendar");

  pim::PimStoreWriter* writer = session.Pim(error);
  if (writer == nullptr)
    return ImportResult::StoreFailed(error);
  ImportResult result;
  result.notes = readAs;
  StoreSink sink(*writer, result);
  bool read = false;
  std::string parserSummary;
  {
    // The summary is copied out before this scope ends, because messages is destroyed there and
    // GLib gets its former handler back.
    LibraryMessages messages;
    read = kind == PimSource::kVCard ? ReadVCards(in, sink, error) : ReadICalendar(in, sink, error);
    parserSummary = messages.Summary();
  }
  if (!read) {
    // The session takes back what the file wrote.
    ImportResult refused = ImportResult::Refused(error);
    // The refusal is a fresh result: counts and item notes gathered before the failure are
    // dropped, and only the readAs lines and the parser's summary go with it.
    refused.notes = std::move(readAs);
    if (!parserSummary.empty())
      refused.notes.push_back(parserSummary);
    return refused;
  }
  if (!parserSummary.empty())
    sink.Note(parserSummary);
  sink.Finish();
  result.ok = true;
  result.item = kind == PimSource::kVCard ? "contact" : sink.CalendarNoun();
  return result;
}

ImportResult ImportPimItems(const std::filesystem::path& device, PimItemsRead read) {
  return ImportFileAlone(device, [&](StoreSession& session) {
    std::string error;
    pim::PimStoreWriter* writer = session.Pim(error);
    if (writer == nullptr)
      return ImportResult::StoreFailed(error);
    ImportResult result;
    StoreSink sink(*writer, result);
    for (ReadPimItem& item : read.items) {
      if (!sink.Take(std::move(item), error))
        return ImportResult::Refused(error);
    }
    // The reader's notes follow those made while storing, so when the limit is reached they are
    // the first to be left out.
    for (std::string& note : read.notes)
      sink.Note(std::move(note));
    sink.Finish();
    result.ok = true;
    const bool contacts =
        !read.items.empty() && read.items.front().values.kind == kPimFolderContacts;
    result.item = contacts ? "contact" : sink.CalendarNoun();
    result.counts.skipped += read.skipped;
    return result;
  });
}

}  // namespace kovra::import
