/*
 * Fills the host folder of a demo device with a fixed table of small named files and with numbered
 * units of generated files for volume. Both kinds are written through FolderWriter objects that
 * report to the one WrittenCounts passed in by the caller. Names, endings, page cuts and times of
 * generated files are drawn from Sequence objects seeded with unit and case numbers, so a unit's
 * content does not depend on which other units are written. A change to a word table, its length
 * or the order of draws changes the generated files, and with them the hits that searches find.
 */
#include "tools/demo/demo_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovra::demo {
namespace {

// Monday 6 January 2025, 9:00 universal time: the day the showcase files were last written.
constexpr std::int64_t kShowcaseTime = 1736154000;
constexpr std::int64_t kHour = 3600;

// A small, fast generator with a fixed sequence for a given seed (splitmix64).
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  // Each call adds a fixed odd constant to the state and returns a scrambled copy of the sum. The
  // scrambling never goes back into the state, and neighbouring seeds still give sequences that
  // look unrelated. The arithmetic is meant to wrap modulo 2^64, which unsigned types define.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1 by remainder. n must not be 0, because the remainder would then be undefined.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

// The entries hold pointers to string literals and to the constexpr pages below, which live as
// long as the program, so nothing here is owned or freed.
struct ShowcaseFile {
  const char* folder;  // below "\", "/" between names
  const char* name;
  const char* content;
};

// Help topics as a handheld's help pages describe them.
constexpr const char* kInboxHelp =
    "<html><head><title>Inbox</title></head><body><h1>Messaging</h1>"
    "<p>Your Inbox keeps the e-mail and text messages you receive. To send a message, tap New, "
    "enter the address and the text, and tap Send. Messages you write offline wait in the "
    "Outbox until you connect.</p></body></html>";
constexpr const char* kCalendarHelp =
    "<html><head><title>Calendar</title></head><body><h1>Calendar</h1>"
    "<p>Schedule appointments and meetings. A reminder sounds before an appointment starts; "
    "set it in the appointment's options.</p></body></html>";
constexpr const char* kContactsHelp =
    "<html><head><title>Contacts</title></head><body><h1>Contacts</h1>"
    "<p>Keep the names, phone numbers and addresses of the people you know. Beam a contact to "
    "another device over Bluetooth or infrared.</p></body></html>";
constexpr const char* kBluetoothHelp =
    "<html><head><title>Bluetooth</title></head><body><h1>Bluetooth</h1>"
    "<p>Pair the device with a headset or a phone: turn Bluetooth on, tap Add new device and "
    "enter the passkey. Synchronize with your computer over a Bluetooth partnership.</p>"
    "</body></html>";
constexpr const char* kSyncHelp =
    "<html><head><title>Synchronize</title></head><body><h1>Synchronize</h1>"
    "<p>Synchronize your Inbox, Calendar, Contacts and Tasks with your desktop computer. Connect "
    "the cradle and the synchronization starts on its own.</p></body></html>";
constexpr const char* kSoundsHelp =
    "<html><head><title>Sounds</title></head><body><h1>Sounds and notifications</h1>"
    "<p>Choose a ringtone for calls and a sound for reminders, new messages and alarms.</p>"
    "</body></html>";

// The position in this table decides a file's time: an entry inserted in the middle makes each
// file after it 37 hours older.
constexpr ShowcaseFile kShowcase[] = {
    {"My Documents", "Report.doc", "Quarterly report: sales rose in every region."},
    {"My Documents", "REPORT 2008.DOC", "Annual report 2008."},
    {"My Documents", "Budget 2008.xls", "Budget;Q1;Q2;Q3;Q4"},
    {"My Documents", "budget Q3.PXL", "Budget;Q3"},
    {"My Documents", "Sales Meeting.ppt", "Slides for the sales meeting."},
    {"My Documents", "Travel plan.psw", "Flight on Monday, hotel near the station."},
    {"My Documents", "readme", "Files without an ending are found with All Files."},
    {"My Documents", "Manual.pdf", "%PDF-1.4"},
    {"My Documents", "Photos backup.zip", "PK"},
    {"My Documents/Letters", "Letter to Anna.doc", "Dear Anna, thank you for the photos."},
    {"My Documents/Letters/Old", "letter draft.psw", "Draft of a letter."},
    {"My Documents/Letters/Old", "Invoice March.XLS", "Invoice;March"},
    {"My Documents/My Pictures", "Holiday Beach.jpg", ""},
    {"My Documents/My Pictures", "Sunset.JPG", ""},
    {"My Documents/My Pictures", "family.bmp", ""},
    {"My Documents/My Pictures", "Logo.gif", ""},
    {"My Documents/My Pictures", "Screenshot.png", ""},
    {"My Documents/My Pictures", "Party photo.jpeg", ""},
    {"My Documents/My Pictures/Holiday 2008", "Beach Party.jpg", ""},
    {"My Documents/My Pictures/Holiday 2008", "Mountain view.PNG", ""},
    {"My Documents/My Music", "Morning Song.mp3", ""},
    {"My Documents/My Music", "Jazz Live.WMA", ""},
    {"My Documents/My Music", "Ringtone.wav", ""},
    {"My Documents/My Videos", "Birthday.avi", ""},
    {"My Documents/My Videos", "Holiday Trailer.mpeg", ""},
    {"My Documents/Notes", "Meeting notes.pwi", "Meeting with the sales team on Friday."},
    {"My Documents/Notes", "Shopping list.pwi", "Milk, bread, apples."},
    {"My Documents/Notes", "IDEAS.PWI", "A garden for the kitchen window."},
    {"My Documents/Notes", "Phone numbers.pwi", "Anna 555 0101"},
    {"My Documents/Projects/Kitchen", "Kitchen.doc", "The new kitchen."},
    {"My Documents/Projects/Kitchen", "Kitchen costs.xls", "Item;Cost"},
    {"My Documents/Projects/Kitchen", "plan.txt", "Measure the walls first."},
    {"My Documents/Projects/Kitchen", "Floor plan.png", ""},
    {"My Documents/Projects/Garden", "Garden ideas.pwi", "Roses along the fence."},
    {"My Documents/Projects/Garden", "Garden report.doc", "What grew this year."},
    {"My Documents/Projects/Garden/Photos", "roses.jpg", ""},
    {"My Documents/Templates", "Memo.dot", "Memo template."},
    {"Windows/Help", "inbox.htm", kInboxHelp},
    {"Windows/Help", "calendar.htm", kCalendarHelp},
    {"Windows/Help", "contacts.htm", kContactsHelp},
    {"Windows/Help", "Bluetooth.HTM", kBluetoothHelp},
    {"Windows/Help", "sync.htm", kSyncHelp},
    {"Windows/Help", "sounds.htm", kSoundsHelp},
    {"Windows/Help", "index.html", "<html><body>Inbox, Calendar, Contacts</body></html>"},
    {"Temp", "install.log", "Installed Kovra Find."},
    {"Temp", "~tmp0001.tmp", ""},
};

// Parts of generated names. No word holds a "z" or a "q": benchmark queries made of them
// match no generated name.
constexpr std::array<std::string_view, 20> kNameWords = {
    "Report",  "Budget", "Meeting",  "Minutes", "Invoice",  "Proposal", "Schedule",
    "Holiday", "Letter", "Contract", "Summary", "Plan",     "Review",   "Agenda",
    "Photo",   "Song",   "Forecast", "Travel",  "Expenses", "Inventory"};
// The lengths of these arrays are spelled out, so removing an entry must also lower the length.
// Otherwise the array is filled up with an empty view, which Pick would hand out like any other
// word.
constexpr std::array<std::string_view, 12> kNameTags = {
    "2006", "2007", "2008", "Team", "Sales", "draft", "final", "old", "v2", "March", "June", "new"};
// The empty entry yields files without an ending, such as "Budget 2007 4".
constexpr std::array<std::string_view, 24> kEndings = {
    ".doc", ".psw", ".xls",  ".pxl",  ".ppt", ".bmp", ".jpg", ".gif",
    ".png", ".avi", ".mpeg", ".mp3",  ".wma", ".wav", ".txt", ".pwi",
    ".zip", ".pdf", ".jpeg", ".html", ".log", ".dat", "",     ".tmp"};
constexpr std::array<std::string_view, 24> kTextWords = {
    "the",     "device",  "message", "calendar", "settings", "connect", "screen", "battery",
    "tap",     "menu",    "option",  "contact",  "phone",    "network", "memory", "storage",
    "program", "install", "remove",  "backup",   "reset",    "sound",   "alarm",  "power"};

// The text pages are cut from, made once.
const std::string& HelpTextPool() {
  // The initializer runs on the first call only; later calls return the same string, so the units
  // share one pool instead of each building a megabyte of text.
  static const std::string pool = [] {
    constexpr std::size_t kPoolBytes = 1 << 20;
    std::string text;
    // One round adds at most 17 bytes: 8 for the paragraph break, 8 for the longest word and 1
    // blank. The 64 spare bytes cover what runs past 1 MiB, so the string is not moved while it
    // grows.
    text.reserve(kPoolBytes + 64);
    Sequence words(7);
    while (text.size() < kPoolBytes) {
      if (words.Below(40) == 0)
        text += "</p>\n<p>";
      text += words.Pick(kTextWords);
      text += ' ';
    }
    return text;
  }();
  return pool;
}

// Changes the whole name, ending included. Of six equally likely draws, one gives upper case, one
// lower case and four leave the name alone, so "Report 2008 3.doc" may become "REPORT 2008 3.DOC".
// Only ASCII letters are converted, which is enough for the word tables above.
std::string MixedCase(std::string name, Sequence& sequence) {
  switch (sequence.Below(6)) {
    case 0:
      for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      break;
    case 1:
      for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      break;
    default:
      break;
  }
  return name;
}

// Writes kUnitFiles / 100 files because a unit has 100 cases; the loops in WriteGeneratedUnits and
// that divisor must change together. The running number i keeps the names within a folder distinct
// even when the drawn words repeat and letter case is ignored.
void WriteCase(FolderWriter& folder, std::uint64_t seed) {
  Sequence sequence(seed);
  for (unsigned i = 0; i < kUnitFiles / 100; ++i) {
    std::string name(sequence.Pick(kNameWords));
    name += ' ';
    name += sequence.Pick(kNameTags);
    name += ' ';
    name += std::to_string(i);
    name += sequence.Pick(kEndings);
    // The time lies up to 19,999 hours, a little over two years, before the showcase time.
    folder.WriteFile(MixedCase(std::move(name), sequence), "",
                     kShowcaseTime - static_cast<std::int64_t>(sequence.Below(20000)) * kHour);
  }
}

void WriteHelpPages(FolderWriter& folder, unsigned unit) {
  const std::string& pool = HelpTextPool();
  Sequence sequence(0x48454C50ull + unit);
  for (unsigned i = 0; i < kUnitHelpPages; ++i) {
    const std::size_t size = (26 + sequence.Below(53)) * 1024;
    // The pool holds at least 1 MiB and a page takes at most 78 KiB, so the difference stays
    // positive and start + size stays inside the pool. A cut may fall in the middle of a word, but
    // never inside a character, since the pool is pure ASCII.
    const std::size_t start = sequence.Below(pool.size() - size);
    std::string page = "<html><head><title>Topic " + std::to_string(i) + "</title></head><body><p>";
    page.append(pool, start, size);
    page += "</p></body></html>\n";
    folder.WriteFile("topic" + std::to_string(unit) + "-" + std::to_string(i) + ".htm", page,
                     kShowcaseTime - static_cast<std::int64_t>(sequence.Below(20000)) * kHour);
  }
}

// Pads with zeros up to width, so that names sort in number order: unit 7 with width 4 gives
// "Set0007". A longer number is kept whole, so 12345 gives "Set12345".
std::string Numbered(std::string_view stem, unsigned number, int width) {
  std::string digits = std::to_string(number);
  if (digits.size() < static_cast<std::size_t>(width)) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return std::string(stem) + digits;
}

}  // namespace

void WriteShowcaseFiles(const std::filesystem::path& fsRoot, WrittenCounts& counts) {
  FolderWriter root(fsRoot, counts);
  std::int64_t time = kShowcaseTime;
  for (const ShowcaseFile& file : kShowcase) {
    // std::filesystem accepts "/" as a separator on every platform, so nested folders in the table
    // need no splitting.
    std::filesystem::path folderPath = fsRoot / file.folder;
    FolderWriter folder(folderPath, counts);
    folder.WriteFile(file.name, file.content, time);
    // The first file gets Monday 9:00 and the second Saturday 4 January, 20:00. As 37 hours is not
    // a whole number of days, the time of day moves as well as the date.
    time -= 37 * kHour;  // spreads the files over the months before
  }
}

void WriteGeneratedUnits(const std::filesystem::path& fsRoot, unsigned firstUnit, unsigned units,
                         WrittenCounts& counts) {
  FolderWriter root(fsRoot, counts);
  FolderWriter archive(root, "Archive");
  for (unsigned unit = firstUnit; unit < firstUnit + units; ++unit) {
    // Each writer is built on its parent's writer and declared in a narrower scope, so it is
    // destroyed before the parent.
    FolderWriter set(archive, Numbered("Set", unit, 4));
    for (unsigned box = 0; box < 10; ++box) {
      FolderWriter boxFolder(set, Numbered("Box", box, 1));
      for (unsigned item = 0; item < 10; ++item) {
        FolderWriter caseFolder(boxFolder, Numbered("Case", item, 1));
        // The case number runs from 0 to 99 and fits in the low 16 bits, so no two cases share a
        // seed: unit 3, box 4, item 7 gives 3 * 65536 + 47 = 196655.
        WriteCase(caseFolder, (std::uint64_t{unit} << 16) | (box * 10 + item));
      }
    }
    FolderWriter help(set, "Help");
    WriteHelpPages(help, unit);
  }
}

}  // namespace kovra::demo
