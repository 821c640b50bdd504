// The personal-information store on a real SQLite file: positions, properties, dates, and the
// files it must survive (missing, locked, not a database).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/pim/pim_store_writer.h"
#include "platform/pim/sqlite_pim_store.h"
#include "platform/pim_store.h"
#include "platform/pim_viewer.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

using pim::PimItemValues;
using pim::PimStoreWriter;
using pim::SqlitePimStore;

// One row of the conversion table. The comparison covers all eight fields, so dayOfWeek must be
// right too: it counts from Sunday as 0, which is why 1.5, noon on Sunday 31 December 1899,
// expects 0.
struct OleCase {
  double ole;
  SystemTime expected;  // year, month, dayOfWeek, day, hour, minute, second, ms
};

// The whole part of an OLE date counts days from 30 December 1899 and the fraction is the time of
// day. For -1.25 that means day -1, 29 December, plus a quarter day, 06:00; plain arithmetic on
// the number line would give 28 December 18:00 instead.
TEST(OleDateTest, SplitsIntoCalendarFields) {
  const OleCase cases[] = {
      {0.0, {1899, 12, 6, 30, 0, 0, 0, 0}},
      {1.5, {1899, 12, 0, 31, 12, 0, 0, 0}},
      // Before day 0 the fraction still counts forward from midnight.
      {-1.25, {1899, 12, 5, 29, 6, 0, 0, 0}},
      {39514.0 + (9 * 60 + 5) / 1440.0, {2008, 3, 5, 7, 9, 5, 0, 0}},
      {39514.0 + (23 * 60 + 59) / 1440.0 + 59 / 86400.0, {2008, 3, 5, 7, 23, 59, 59, 0}},
      // Rounded to the second: a hair before midnight is the next day.
      {39514.9999999, {2008, 3, 6, 8, 0, 0, 0, 0}},
      {kNoDateOle, {4501, 1, 6, 1, 0, 0, 0, 0}},
      {-657434.0, {100, 1, 5, 1, 0, 0, 0, 0}},
      {2958465.5, {9999, 12, 5, 31, 12, 0, 0, 0}},
  };
  for (const OleCase& c : cases) {
    // All rows share the assertions below, so the trace is what tells which value failed.
    SCOPED_TRACE(::testing::Message() << "ole " << c.ole);
    SystemTime t{};
    ASSERT_TRUE(OleDateToSystemTime(c.ole, t));
    EXPECT_EQ(t, c.expected);
  }
}

// The accepted days run from -657434 (1 January 100) to 2958465 (31 December 9999).
// 2958465.9999999 still lies within the last day, but rounding to the second carries it to
// midnight of year 10000, so the range has to hold after rounding as well. NaN compares false with
// everything, so a check that only looks for too small or too large would let it through.
TEST(OleDateTest, RefusesDatesOutsideTheCalendarAndLeavesZeroes) {
  const double cases[] = {-657435.0,
                          2958466.0,
                          2958465.9999999,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
  for (double ole : cases) {
    SCOPED_TRACE(::testing::Message() << "ole " << ole);
    // Every field starts non-zero, so the comparison below proves that a refusal clears the output
    // and does not merely leave it untouched.
    SystemTime t{2000, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(OleDateToSystemTime(ole, t));
    EXPECT_EQ(t, SystemTime{});
  }
}

// Converts fields to a number and back, which catches an error in either direction unless both
// make the same one. The cases include a time before day 0, the leap day of 2000 and both ends of
// the calendar.
TEST(OleDateTest, CalendarFieldsRoundTrip) {
  const SystemTime cases[] = {{2008, 3, 0, 7, 9, 5, 0, 0},      {1899, 12, 0, 29, 6, 0, 0, 0},
                              {2000, 2, 0, 29, 23, 59, 59, 0},  {100, 1, 0, 1, 0, 0, 0, 0},
                              {9999, 12, 0, 31, 23, 59, 59, 0}, {4501, 1, 0, 1, 0, 0, 0, 0}};
  for (const SystemTime& in : cases) {
    SCOPED_TRACE(::testing::Message() << in.year << "-" << in.month << "-" << in.day << " "
                                      << in.hour << ":" << in.minute << ":" << in.second);
    double ole = 0;
    ASSERT_TRUE(SystemTimeToOleDate(in, ole));
    SystemTime out{};
    ASSERT_TRUE(OleDateToSystemTime(ole, out));
    SystemTime expected = in;
    expected.dayOfWeek = out.dayOfWeek;  // worked out by the conversion; the cases give none
    EXPECT_EQ(out, expected);
  }
  double ole = 0;
  // Fields that name no real moment are refused, not carried over: 2001 has no 29 February, month
  // 13 is not January 2002, and hour 24 is not the next day's midnight.
  EXPECT_FALSE(SystemTimeToOleDate({2001, 2, 0, 29, 0, 0, 0, 0}, ole));
  EXPECT_FALSE(SystemTimeToOleDate({2001, 13, 0, 1, 0, 0, 0, 0}, ole));
  EXPECT_FALSE(SystemTimeToOleDate({2001, 1, 0, 1, 24, 0, 0, 0}, ole));
}

// GoogleTest builds a new fixture for each test, so every test has its own directory object and
// the database does not exist until the test writes it.
class PimStoreTest : public ::testing::Test {
 protected:
  // Nothing here creates the "stores" directory. Tests that make the file without the writer have
  // to create it first.
  std::filesystem::path DatabaseFile() const { return dir_.path() / "stores" / "pim.db"; }

  // Adds all items in one transaction, in the order given. The writer is local, so it is gone
  // before the caller opens a store on the file. A failed ASSERT leaves only this helper, not the
  // calling test, which then fails on its own checks.
  void Write(const std::vector<PimItemValues>& items) {
    std::string error;
    auto writer = PimStoreWriter::Open(DatabaseFile(), error);
    ASSERT_TRUE(writer) << error;
    ASSERT_TRUE(writer->Begin(error)) << error;
    for (const PimItemValues& item : items)
      ASSERT_TRUE(writer->Add(item, error)) << error;
    ASSERT_TRUE(writer->Commit(error)) << error;
  }

  static PimItemValues Contact(std::u16string first, std::u16string last) {
    PimItemValues item(kPimFolderContacts);
    item.SetText(PimProperty::kFirstName, std::move(first));
    item.SetText(PimProperty::kLastName, std::move(last));
    return item;
  }

  // As a fixture member it outlives the locals of a test body, so stores and writers are destroyed
  // before the directory object is.
  kovra::testing::TempDir dir_;
};

// Positions start at 1 and follow insertion order. Zero, negative numbers and anything past the
// count give null.
TEST_F(PimStoreTest, PositionsFollowTheOrderItemsWereAdded) {
  Write({Contact(u"Ann", u"Lee"), Contact(u"Bob", u"Ray"), Contact(u"Cy", u"Orr")});
  SqlitePimStore store(DatabaseFile());
  ASSERT_TRUE(store.Logon());
  auto folder = store.GetDefaultFolder(kPimFolderContacts);
  ASSERT_TRUE(folder);
  auto items = folder->Items();
  ASSERT_TRUE(items);
  ASSERT_EQ(items->Count(), 3);
  // In order, out of order and back again: a position always names the same item.
  const std::pair<int, std::u16string_view> reads[] = {{1, u"Ann"}, {2, u"Bob"}, {3, u"Cy"},
                                                       {2, u"Bob"}, {1, u"Ann"}, {3, u"Cy"}};
  for (const auto& [position, first] : reads) {
    SCOPED_TRACE(::testing::Message() << "position " << position);
    PimItem* item = items->Item(position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Text(PimProperty::kFirstName), first);
    // Reads one unit past the view. A string_view promises no terminator by itself, so this pins
    // down that the store's texts have one and can be passed on as C strings.
    EXPECT_EQ(item->Text(PimProperty::kFirstName).data()[first.size()], 0);
  }
  EXPECT_EQ(items->Item(0), nullptr);
  EXPECT_EQ(items->Item(4), nullptr);
  EXPECT_EQ(items->Item(-1), nullptr);
  // The walk goes on after a refused position.
  ASSERT_NE(items->Item(1), nullptr);
}

// A property that is unset, belongs to another folder kind or has the other type answers with an
// empty text or kNoDateOle, never with an error.
TEST_F(PimStoreTest, EachFolderAnswersItsOwnProperties) {
  PimItemValues appointment(kPimFolderCalendar);
  appointment.SetText(PimProperty::kSubject, u"Review");
  appointment.SetText(PimProperty::kLocation, u"Room 4");
  appointment.SetDate(PimProperty::kStart, 39514.5);
  PimItemValues task(kPimFolderTasks);
  task.SetText(PimProperty::kSubject, u"File taxes");
  task.SetDate(PimProperty::kDueDate, 39521.0);
  PimItemValues contact = Contact(u"Ann", u"Lee");
  contact.SetText(PimProperty::kOfficeLocation, u"B-12");
  // 70000 units are 140000 bytes in UTF-16, more than the 64 KiB up to which a walk carries a text
  // in its row, so this body also takes the path for long texts.
  std::u16string longBody(70000, u'x');
  contact.SetText(PimProperty::kBody, longBody);
  Write({appointment, task, contact});

  SqlitePimStore store(DatabaseFile());
  ASSERT_TRUE(store.Logon());
  // The folder is a temporary that ends with this statement, so the collection has to work without
  // the caller keeping it. A count of 1 also shows that the task and the contact from the same
  // batch stay out of the calendar.
  auto calendar = store.GetDefaultFolder(kPimFolderCalendar)->Items();
  ASSERT_EQ(calendar->Count(), 1);
  PimItem* a = calendar->Item(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Text(PimProperty::kLocation), u"Room 4");
  EXPECT_EQ(a->Date(PimProperty::kStart), 39514.5);
  EXPECT_EQ(a->Date(PimProperty::kEnd), kNoDateOle);  // unset
  EXPECT_EQ(a->Text(PimProperty::kFirstName), u"");   // not an appointment's property
  EXPECT_EQ(a->Text(PimProperty::kStart), u"");       // a date is no text

  auto tasks = store.GetDefaultFolder(kPimFolderTasks)->Items();
  PimItem* t = tasks->Item(1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Date(PimProperty::kStartDate), kNoDateOle);
  EXPECT_EQ(t->Date(PimProperty::kDueDate), 39521.0);
  // Tasks keep their start under kStartDate. kStart belongs to appointments, so a task answers it
  // as unset.
  EXPECT_EQ(t->Date(PimProperty::kStart), kNoDateOle);

  auto contacts = store.GetDefaultFolder(kPimFolderContacts)->Items();
  PimItem* c = contacts->Item(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Text(PimProperty::kOfficeLocation), u"B-12");
  EXPECT_EQ(c->Text(PimProperty::kBody), longBody);  // the store keeps texts whole
  EXPECT_EQ(c->Text(PimProperty::kMobileTelephoneNumber), u"");

  // A folder kind the store does not serve gives null, even while logged on.
  EXPECT_EQ(store.GetDefaultFolder(static_cast<PimFolderKind>(11)), nullptr);
}

// The first contact is committed beforehand, so a final count of 1 shows both that the rollback
// dropped Bob and that it left earlier batches alone.
TEST_F(PimStoreTest, AnAbortedBatchLeavesNothing) {
  Write({Contact(u"Ann", u"Lee")});
  std::string error;
  auto writer = PimStoreWriter::Open(DatabaseFile(), error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writer->Begin(error));
  ASSERT_TRUE(writer->Add(Contact(u"Bob", u"Ray"), error));
  writer->Rollback();
  // Destroys the writer before the store opens the same file, so the count comes from the file and
  // no writer is still at work on it.
  writer.reset();

  SqlitePimStore store(DatabaseFile());
  ASSERT_TRUE(store.Logon());
  EXPECT_EQ(store.GetDefaultFolder(kPimFolderContacts)->Items()->Count(), 1);
}

TEST_F(PimStoreTest, FilesThatAreNoStoreFailTheLogonQuietly) {
  SqlitePimStore missing(DatabaseFile());
  EXPECT_FALSE(missing.Logon());
  EXPECT_EQ(missing.GetDefaultFolder(kPimFolderContacts), nullptr);
  missing.Logoff();  // not logged on: nothing happens

  std::filesystem::create_directories(DatabaseFile().parent_path());
  // The stream is a temporary, closed at the end of the statement, so the bytes are on file before
  // the logon. SQLite opens files lazily and reports a bad header only on the first read, so Logon
  // has to read something to fail here.
  std::ofstream(DatabaseFile(), std::ios::binary) << std::string(4096, '\x5a');
  SqlitePimStore garbage(DatabaseFile());
  EXPECT_FALSE(garbage.Logon());
}

TEST_F(PimStoreTest, AStoreWithoutTheFolderTableGivesNoCollection) {
  // sqlite3_open creates a missing file but not a missing directory.
  std::filesystem::create_directories(DatabaseFile().parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
  // Creating a table makes SQLite write a real database; opening alone would leave the file empty.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other (x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  SqlitePimStore store(DatabaseFile());
  // The file is a valid database, so the logon succeeds and the folder is handed out. The missing
  // table shows only when the items are asked for.
  ASSERT_TRUE(store.Logon());
  auto folder = store.GetDefaultFolder(kPimFolderTasks);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->Items(), nullptr);
}

TEST_F(PimStoreTest, AStoreAWriterHoldsFailsInsteadOfWaitingForever) {
  Write({Contact(u"Ann", u"Lee")});
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &writer), SQLITE_OK);
  // An exclusive transaction takes the lock at once, without waiting for a first write, so the
  // logon below meets a locked file.
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  SqlitePimStore store(DatabaseFile());
  EXPECT_FALSE(store.Logon());

  sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  // The same store object is used again: a failed logon must leave it able to log on once the lock
  // is gone.
  EXPECT_TRUE(store.Logon());
}

// Regression: SQLite held every text of the row a walk stood on, so a contact whose texts
// were each large cost all of them at once (1.2 GB for 10 MB texts). The walk reads ordinary
// rows as they are and must still never take such a row whole, wherever it stands.
TEST_F(PimStoreTest, AnItemOfLargeTextsIsReadWholeHoldingAboutOneTextAtATime) {
  constexpr std::size_t kUnits = 512 * 1024;  // 1 MiB a text
  constexpr PimProperty kLarge[] = {
      PimProperty::kFirstName,     PimProperty::kLastName,      PimProperty::kTitle,
      PimProperty::kCompanyName,   PimProperty::kDepartment,    PimProperty::kJobTitle,
      PimProperty::kEmail1Address, PimProperty::kEmail2Address, PimProperty::kWebPage,
      PimProperty::kSpouse,        PimProperty::kChildren,      PimProperty::kBody};
  PimItemValues large = Contact(u"", u"");
  // Each property gets its own letter, 'a' to 'l', so a text read from the wrong column or mixed
  // with another shows up.
  for (std::size_t i = 0; i < std::size(kLarge); ++i)
    large.SetText(kLarge[i], std::u16string(kUnits, static_cast<char16_t>(u'a' + i)));
  large.SetText(PimProperty::kCategories, u"Short");
  struct Case {
    const char* where;
    std::int32_t before;  // ordinary contacts ahead of the large one
  };
  // The large contact stands at position 1 in the first case and at position 3 in the second,
  // where the walk has already passed ordinary rows.
  const Case cases[] = {{"first", 0}, {"after others", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Both cases use the same path. Without the removal the second would add its items to the
    // first one's and the count would be wrong.
    std::filesystem::remove(DatabaseFile());
    std::vector<PimItemValues> items(static_cast<std::size_t>(c.before), Contact(u"Bob", u"Ray"));
    items.push_back(large);
    items.push_back(Contact(u"Ann", u"Lee"));
    Write(items);

    SqlitePimStore store(DatabaseFile());
    ASSERT_TRUE(store.Logon());
    auto contacts = store.GetDefaultFolder(kPimFolderContacts)->Items();
    ASSERT_EQ(contacts->Count(), c.before + 2);
    for (std::int32_t position = 1; position <= c.before; ++position)
      EXPECT_EQ(contacts->Item(position)->Text(PimProperty::kFirstName), u"Bob");
    // Resets SQLite's peak to what it holds now, so writing the database and reading the ordinary
    // contacts do not count against the limit checked below.
    sqlite3_memory_highwater(1);
    PimItem* item = contacts->Item(c.before + 1);
    ASSERT_NE(item, nullptr);
    for (std::size_t i = 0; i < std::size(kLarge); ++i) {
      SCOPED_TRACE(i);
      const std::u16string_view text = item->Text(kLarge[i]);
      EXPECT_EQ(text.size(), kUnits);
      EXPECT_EQ(text.find_first_not_of(static_cast<char16_t>(u'a' + i)), text.npos);
      EXPECT_EQ(text.data()[text.size()], u'\0');
    }
    EXPECT_EQ(item->Text(PimProperty::kCategories), u"Short");
    EXPECT_EQ(item->Text(PimProperty::kPagerNumber), u"");
    // A text, SQLite's own page cache (2 MB) and a buffer it reuses; never all twelve texts.
    EXPECT_LT(sqlite3_memory_highwater(0), static_cast<sqlite3_int64>(5 * kUnits * 2));
    EXPECT_EQ(contacts->Item(c.before + 2)->Text(PimProperty::kFirstName), u"Ann");
    // Back to the start, out of order, and on again.
    const std::u16string_view first = contacts->Item(1)->Text(PimProperty::kFirstName);
    // Position 1 is the large contact itself when nothing stands before it, so its first name is
    // then a run of 'a'; otherwise it is a Bob.
    EXPECT_EQ(first, c.before > 0 ? std::u16string(u"Bob") : std::u16string(kUnits, u'a'));
    EXPECT_EQ(contacts->Item(c.before + 2)->Text(PimProperty::kLastName), u"Lee");
  }
}

// A text is walked up to the limit of the walk's row and read alone past it; both read the same.
TEST_F(PimStoreTest, TextsAroundTheWalksLimitReadWhole) {
  PimItemValues items[4] = {Contact(u"Ann", u"Lee"), Contact(u"Bob", u"Ray"),
                            Contact(u"Cy", u"Orr"), Contact(u"Di", u"Fox")};
  // The store keeps its texts in UTF-16, two bytes a unit; the limit is 64 KiB.
  const std::size_t units[4] = {32767, 32768, 32769, 10};
  const char16_t* const firstNames[4] = {u"Ann", u"Bob", u"Cy", u"Di"};
  for (std::size_t i = 0; i < std::size(items); ++i)
    items[i].SetText(PimProperty::kBody, std::u16string(units[i], u'b'));
  Write({items[0], items[1], items[2], items[3]});
  SqlitePimStore store(DatabaseFile());
  ASSERT_TRUE(store.Logon());
  const PimProperty walked[] = {PimProperty::kFirstName, PimProperty::kBody};
  auto contacts = store.GetDefaultFolder(kPimFolderContacts)->Items(walked);
  ASSERT_EQ(contacts->Count(), 4);
  for (std::int32_t position = 1; position <= 4; ++position) {
    SCOPED_TRACE(position);
    PimItem* item = contacts->Item(position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Text(PimProperty::kBody).size(), units[position - 1]);
    EXPECT_EQ(item->Text(PimProperty::kFirstName), firstNames[position - 1]);
  }
}

// A walk names what it reads of every item; the rest must still read right, whether the
// table holds a large text (the walk guards every row) or none (it reads its rows as they are).
TEST_F(PimStoreTest, AWalkOfSomePropertiesStillAnswersEveryOther) {
  struct Case {
    const char* why;
    std::size_t bodyUnits;
  };
  // 10 units take 20 bytes and stay within the limit; 40000 take 80000 and exceed it, so the two
  // rows cover both ways of walking the table.
  const Case cases[] = {{"no text past the walk's limit", 10},
                        {"a text past the walk's limit", 40000}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    std::filesystem::remove(DatabaseFile());
    PimItemValues appointment(kPimFolderCalendar);
    appointment.SetText(PimProperty::kSubject, u"Review");
    appointment.SetText(PimProperty::kLocation, u"Room 4");
    appointment.SetText(PimProperty::kBody, std::u16string(row.bodyUnits, u'n'));
    appointment.SetDate(PimProperty::kStart, 39514.5);
    appointment.SetDate(PimProperty::kEnd, 39514.75);
    PimItemValues second(kPimFolderCalendar);
    second.SetText(PimProperty::kSubject, u"Lunch");
    Write({appointment, second});

    SqlitePimStore store(DatabaseFile());
    ASSERT_TRUE(store.Logon());
    // Only these two are read with each row. Location, body and end are left out on purpose, so
    // asking for them takes the separate read.
    const PimProperty walked[] = {PimProperty::kSubject, PimProperty::kStart};
    auto calendar = store.GetDefaultFolder(kPimFolderCalendar)->Items(walked);
    ASSERT_TRUE(calendar);
    ASSERT_EQ(calendar->Count(), 2);
    PimItem* a = calendar->Item(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Text(PimProperty::kSubject), u"Review");
    EXPECT_EQ(a->Text(PimProperty::kLocation), u"Room 4");
    const std::u16string_view body = a->Text(PimProperty::kBody);
    EXPECT_EQ(body, std::u16string(row.bodyUnits, u'n'));
    EXPECT_EQ(body.data()[body.size()], u'\0');
    EXPECT_EQ(a->Date(PimProperty::kStart), 39514.5);
    EXPECT_EQ(a->Date(PimProperty::kEnd), 39514.75);
    EXPECT_EQ(a->Text(PimProperty::kSubject), u"Review");  // after a read alone
    // The second item sets only a subject. Its empty location and unset end show that nothing read
    // for the first item is carried over.
    PimItem* b = calendar->Item(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Text(PimProperty::kLocation), u"");
    EXPECT_EQ(b->Date(PimProperty::kEnd), kNoDateOle);
    EXPECT_EQ(b->Text(PimProperty::kSubject), u"Lunch");
    // An existing folder without items gives a collection of count 0; null is kept for a folder
    // whose table is missing.
    EXPECT_EQ(store.GetDefaultFolder(kPimFolderTasks)->Items(walked)->Count(), 0);
  }
}

// No item is read before the logoff, so the collection must itself keep hold of whatever it reads
// from. The store, in contrast, gives out no more folders.
TEST_F(PimStoreTest, ACollectionOutlivesTheLogoff) {
  Write({Contact(u"Ann", u"Lee"), Contact(u"Bob", u"Ray")});
  SqlitePimStore store(DatabaseFile());
  ASSERT_TRUE(store.Logon());
  auto items = store.GetDefaultFolder(kPimFolderContacts)->Items();
  store.Logoff();
  EXPECT_EQ(store.GetDefaultFolder(kPimFolderContacts), nullptr);
  ASSERT_NE(items->Item(2), nullptr);
  EXPECT_EQ(items->Item(2)->Text(PimProperty::kLastName), u"Ray");
}

// Shows nothing: records what the store handed over, as the GUI's viewer would read it.
class RecordingViewer final : public PimViewer {
 public:
  bool Show(PimFolderKind kind, PimItem& item) override {
    shownKind = kind;
    // Copies the text, because the view belongs to the item and the test looks at the name after
    // Display has returned.
    shownName = item.Text(PimProperty::kFirstName);
    return true;
  }
  PimFolderKind shownKind{};
  std::u16string shownName;
};

TEST_F(PimStoreTest, DisplayHandsTheItemToTheViewerAndFailsWithoutOne) {
  Write({Contact(u"Ann", u"Lee"), Contact(u"Bob", u"Ray")});
  SqlitePimStore store(DatabaseFile());
  ASSERT_TRUE(store.Logon());
  auto items = store.GetDefaultFolder(kPimFolderContacts)->Items();
  // The installed viewer is shared state outside the fixture, so it is cleared first and the
  // result does not depend on what ran before.
  InstallPimViewer(nullptr);
  EXPECT_FALSE(items->Item(2)->Display());

  RecordingViewer viewer;
  InstallPimViewer(&viewer);
  EXPECT_TRUE(items->Item(2)->Display());
  // The viewer is a local, so its pointer must be withdrawn before the test ends. The check above
  // is an EXPECT, which lets a failure still reach this line.
  InstallPimViewer(nullptr);
  EXPECT_EQ(viewer.shownKind, kPimFolderContacts);
  EXPECT_EQ(viewer.shownName, u"Bob");
}

}  // namespace
}  // namespace kovra
