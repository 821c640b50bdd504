// The programs' own files as sources of a sync: found by their folders' shape, read while the
// program runs, and taken again only when they changed.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "core/text.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "search/calls/call_search.h"
#include "search/messaging/sms_search.h"
#include "search/pim/appointment_search.h"
#include "search/pim/contact_search.h"
#include "search/pim/task_search.h"
#include "tests/support/temp_device.h"
#include "tests/tools/import/programs/program_fixture.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/kovra_device_run.h"
#include "tools/import/programs/program_import.h"
#include "tools/sync/device_sync.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

class Observer : public sync::SyncObserver {
 public:
  void SourceFailed(const SyncSource&, const std::string& why) override { failed.push_back(why); }
  void SourceNote(const SyncSource&, const std::string& note) override { notes.push_back(note); }
  void SourceProblem(const SyncSource&, const std::string& problem) override {
    failed.push_back(problem);
  }
  void FilesChecked(std::size_t) override {}
  void UnitStarted(const fs::path&, std::uint64_t) override {}
  void UnitDone(const fs::path& unit, const ImportResult& result) override {
    done.push_back(unit.filename().string() + ": " +
                   (result.ok ? Summary(result) : "not imported: " + result.reason));
    for (const std::string& note : result.notes)
      done.push_back("  " + note);
  }
  void StillRefused(const fs::path& file, const sync::RefusedFile& refused) override {
    done.push_back(file.filename().string() + ": still refused: " + refused.reason);
  }
  void BatchLost(std::size_t, const std::string& why) override { failed.push_back(why); }

  std::vector<std::string> failed, notes, done;
};

class ProgramSyncTest : public ::testing::Test {
 protected:
  // What one sync of the sources reported, unit by unit.
  std::vector<std::string> Sync(const std::vector<fs::path>& sources) {
    std::vector<SyncSource> listed;
    for (const fs::path& source : sources)
      listed.push_back({source.string(), source, ""});
    Observer observer;
    sync::SyncTotals totals;
    std::string error;
    EXPECT_TRUE(sync::SyncDevice(device.folder(), listed, observer, totals, error)) << error;
    EXPECT_EQ(observer.failed, std::vector<std::string>());
    return observer.done;
  }

  std::int32_t CallsFound(std::u16string_view query) {
    char16_t text[30] = {};
    CopyTextUnits(text, std::size(text), query.data(), query.size());
    SearchCallHistory(text);
    return callResultCount;
  }

  template <typename Search>
  static void Find(Search search, std::u16string_view query) {
    char16_t text[30] = {};
    CopyTextUnits(text, std::size(text), query.data(), query.size());
    search(text);
  }

  std::int32_t TextsFound(std::u16string_view query) {
    char16_t text[30] = {};
    CopyTextUnits(text, std::size(text), query.data(), query.size());
    SearchSms(text);
    return smsResultCount;
  }

  testing::TempDevice device;
  fs::path home = device.folder() / "home";
};

TEST(ProgramSourceTest, AProgramsFileIsKnownByItsNameAndTheFoldersAroundIt) {
  struct Case {
    const char* why;
    const char* path;
    ProgramSource kind;
  };
  const Case cases[] = {
      {"GNOME Calls' history", ".local/share/calls/records.db", ProgramSource::kGnomeCalls},
      {"records.db of another program", ".local/share/notes/records.db", ProgramSource::kNone},
      {"Chatty's history", ".purple/chatty/db/chatty-history.db", ProgramSource::kChatty},
      {"an EDS address book", "evolution/addressbook/system/contacts.db",
       ProgramSource::kEdsAddressBook},
      {"contacts.db elsewhere", "evolution/calendar/system/contacts.db", ProgramSource::kNone},
      {"Thunderbird's personal address book", "p.default/abook.sqlite",
       ProgramSource::kThunderbirdAddressBook},
      {"a further Thunderbird address book", "p.default/abook-12.sqlite",
       ProgramSource::kThunderbirdAddressBook},
      {"no number after the hyphen", "p.default/abook-.sqlite", ProgramSource::kNone},
      {"not a number after the hyphen", "p.default/abook-x.sqlite", ProgramSource::kNone},
      {"Thunderbird's local calendars", "p.default/calendar-data/local.sqlite",
       ProgramSource::kThunderbirdCalendar},
      {"its cache of network calendars", "p.default/calendar-data/cache.sqlite",
       ProgramSource::kThunderbirdCalendar},
      {"local.sqlite elsewhere", "p.default/storage/local.sqlite", ProgramSource::kNone},
      {"a program's log beside its database", ".local/share/calls/records.db-wal",
       ProgramSource::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ProgramSourceOf(fs::path("/home/ann") / c.path), c.kind);
  }
}

TEST_F(ProgramSyncTest, GnomeCallsRunningIsSyncedFromItsLogWithoutDoublesAndItsCallsAreFound) {
  const fs::path calls = home / ".local" / "share" / "calls";
  MakeProgramDatabase(calls / "records.db", "gnome-calls-44", true);
  const std::vector<fs::path> sources = {home / ".local" / "share"};
  {
    RunningProgram program(calls / "records.db");
    EXPECT_EQ(Sync(sources), std::vector<std::string>{"records.db: 3 calls imported"});
    EXPECT_EQ(Sync(sources), std::vector<std::string>());

    // A new call lands in the program's log; the database file itself stays as it was.
    program.Run(
        "INSERT INTO calls (target, inbound, start, answered, \"end\", protocol) VALUES"
        " ('+4930555', 1, '2026-12-17T16:00:00Z', '2026-12-17T16:00:02Z',"
        " '2026-12-17T16:05:00Z', 'tel')");
    EXPECT_EQ(Sync(sources), std::vector<std::string>{"records.db: 1 call imported, 3 unchanged"});
    EXPECT_EQ(Sync(sources), std::vector<std::string>());
  }
  // The program ends and folds its log into the database: read once more, nothing doubled.
  EXPECT_EQ(Sync(sources), std::vector<std::string>{"records.db: 0 calls imported, 4 unchanged"});

  setenv("TZ", "UTC", 1);
  tzset();
  ApplyDefaultOptions();
  EXPECT_EQ(CallsFound(u"0987654321"), 2);
  EXPECT_EQ(CallsFound(u"30555"), 1);
  EXPECT_EQ(std::u16string(callResults[0].timeText), u"12/17 16:0:0 to 12/17 16:5:0");
}

TEST_F(ProgramSyncTest, ABusyOrHalfWrittenDatabaseCostsOnlyItsOwnTurnAndIsNeverWritten) {
  // The database in the rollback-journal mode most programs use, where a write under way
  // keeps it from being read whole.
  const fs::path calls = home / "calls";
  MakeProgramDatabase(calls / "records.db", "gnome-calls-44");
  WriteSample(home / "cards" / "ann.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n");
  const std::vector<fs::path> sources = {calls, home / "cards"};
  {
    // A write under way, past the program's page cache: the file is half changed, its
    // journal is there, and the program holds its lock. (A write still in the cache leaves
    // the file whole, and it is read as it is.)
    RunningProgram program(calls / "records.db");
    program.Run(
        "PRAGMA cache_size = 1; BEGIN; CREATE TABLE spill (b);"
        " INSERT INTO spill VALUES (randomblob(200000))");
    EXPECT_EQ(Sync(sources),
              (std::vector<std::string>{
                  "records.db: not imported: busy: GNOME Calls was writing it; the next sync "
                  "reads it again",
                  "ann.vcf: 1 contact imported"}));
    program.Run("ROLLBACK");
  }
  EXPECT_EQ(Sync(sources), std::vector<std::string>{"records.db: 3 calls imported"});

  // The program is killed in the middle of a write: until it opens the file again and rolls
  // the write back, the file is left alone.
  CutOffWrite(calls / "records.db");
  const std::string before = FileDigest(calls / "records.db");
  const std::string journal = FileDigest(calls / "records.db-journal");
  EXPECT_EQ(Sync(sources),
            std::vector<std::string>{"records.db: not imported: left half-written by GNOME Calls "
                                     "(a write was cut off); it is read once the program has "
                                     "opened it again"});
  EXPECT_EQ(FileDigest(calls / "records.db"), before);
  EXPECT_EQ(FileDigest(calls / "records.db-journal"), journal);
  RunningProgram(calls / "records.db").Run("SELECT count(*) FROM calls");
  EXPECT_EQ(Sync(sources), std::vector<std::string>{"records.db: 0 calls imported, 3 unchanged"});
}

TEST_F(ProgramSyncTest, ChattyRunningIsSyncedWithoutDoublesAsItsMessagesComeAndChangeState) {
  const fs::path history = home / ".purple" / "chatty" / "db" / "chatty-history.db";
  MakeProgramDatabase(history, "chatty-0.7");
  const std::vector<fs::path> sources = {home / ".purple"};
  RunningProgram chatty(history);
  const std::string before = FileDigest(history);
  EXPECT_EQ(Sync(sources), std::vector<std::string>{"chatty-history.db: 6 text messages imported"});
  EXPECT_EQ(FileDigest(history), before);
  EXPECT_EQ(Sync(sources), std::vector<std::string>());

  // A text comes in, and the one that failed goes out on a second try: Chatty changes its
  // status in place. The new text is added; the retried one stays once, where it was.
  chatty.Run(
      "INSERT INTO messages (uid, thread_id, sender_id, body, body_type, direction, time,"
      " status) VALUES ('/org/freedesktop/ModemManager1/SMS/9', 1, 2, 'Found a table inside',"
      " 1, 1, 1797518300, 2);"
      "UPDATE messages SET status = 3 WHERE id = 6");
  EXPECT_EQ(Sync(sources),
            (std::vector<std::string>{"chatty-history.db: 1 text message imported, 6 unchanged"}));
  EXPECT_EQ(Sync(sources), std::vector<std::string>());

  setenv("TZ", "UTC", 1);
  tzset();
  ApplyDefaultOptions();
  searchOptions.smsContent = 1;
  EXPECT_EQ(TextsFound(u"table inside"), 1);
  EXPECT_EQ(TextsFound(u"lunch"), 1);
  EXPECT_EQ(TextsFound(u"Not a text message"), 0);
  EXPECT_EQ(TextsFound(u"15550001"), 6);
}

// Copies Evolution Data Server's folder of the fixtures: the address book from its SQL, the
// calendar, task list and memo list as EDS wrote them.
void MakeEvolutionFolder(const fs::path& evolution) {
  MakeProgramDatabase(evolution / "addressbook" / "system" / "contacts.db", "eds-3.46/contacts");
  const fs::path fixtures = fs::path(KOVRA_PROGRAM_FIXTURES) / "eds-3.46";
  for (const char* file :
       {"calendar/system/calendar.ics", "tasks/system/tasks.ics", "memos/system/journal.ics"}) {
    fs::create_directories((evolution / file).parent_path());
    fs::copy_file(fixtures / file, evolution / file);
  }
  fs::create_directories(evolution / "addressbook" / "system" / "photos");
  fs::create_directories(evolution / "addressbook" / "trash");
}

TEST_F(ProgramSyncTest, EvolutionsFolderGivesContactsAppointmentsAndTasksAndAChangeUpdatesInPlace) {
  const fs::path evolution = home / ".local" / "share" / "evolution";
  MakeEvolutionFolder(evolution);
  const std::vector<fs::path> sources = {evolution};
  RunningProgram addressBook(evolution / "addressbook" / "system" / "contacts.db");
  EXPECT_EQ(Sync(sources),
            (std::vector<std::string>{
                "contacts.db: 2 contacts imported", "calendar.ics: 2 appointments imported",
                "journal.ics: 0 items imported",
                "  nothing to import: the calendar holds only 1 VJOURNAL, which no folder of the "
                "store keeps (only events and tasks are imported)",
                "tasks.ics: 1 task imported"}));
  EXPECT_EQ(Sync(sources), std::vector<std::string>());

  // GNOME Contacts changes a contact: EDS rewrites its vCard in place (and keeps its names
  // folded to small letters in columns of their own).
  addressBook.Run(
      "UPDATE folder_id SET vcard = replace(vcard, 'NOTE:Changed in GNOME Contacts',"
      " 'NOTE:Retired as rear admiral') WHERE full_name = 'grace hopper'");
  EXPECT_EQ(Sync(sources),
            std::vector<std::string>{"contacts.db: 0 contacts imported, 1 updated, 1 unchanged"});

  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  ApplyDefaultOptions();
  searchOptions.contactNotes = 1;
  Find(SearchContacts, u"rear admiral");
  ASSERT_EQ(contactResultCount, 1);
  EXPECT_EQ(std::u16string(contactResults[0].lastName), u"Hopper");
  Find(SearchContacts, u"Hopper");
  EXPECT_EQ(contactResultCount, 1);
  Find(SearchAppointments, u"dentist");
  EXPECT_EQ(appointmentResultCount, 1);
  Find(SearchTasks, u"passport");
  EXPECT_EQ(taskResultCount, 1);
}

TEST_F(ProgramSyncTest, AThunderbirdProfileRunningGivesItsCardsAndCalendarWithoutDoubles) {
  const fs::path profile = home / ".thunderbird" / "k0vra.default-esr";
  MakeProgramDatabase(profile / "abook.sqlite", "thunderbird-abook", true);
  MakeProgramDatabase(profile / "calendar-data" / "local.sqlite", "thunderbird-local", true);
  WriteSample(profile / "history.sqlite", "not read");
  const std::vector<fs::path> sources = {home / ".thunderbird"};
  RunningProgram addressBook(profile / "abook.sqlite");
  RunningProgram calendar(profile / "calendar-data" / "local.sqlite");
  EXPECT_EQ(Sync(sources), (std::vector<std::string>{"abook.sqlite: 2 contacts imported",
                                                     "local.sqlite: 3 items imported"}));
  EXPECT_EQ(Sync(sources), std::vector<std::string>());

  // The user edits a card and moves the dentist an hour later, in Thunderbird.
  addressBook.Run(
      "UPDATE properties SET value = replace(value, 'Met at the Babbage lecture',"
      " 'Wrote the first program') WHERE name = '_vCard'");
  calendar.Run(
      "UPDATE cal_events SET event_start = event_start + 3600000000,"
      " event_end = event_end + 3600000000 WHERE id = 'tb-event-1@example.org'");
  EXPECT_EQ(Sync(sources),
            (std::vector<std::string>{"abook.sqlite: 0 contacts imported, 1 updated, 1 unchanged",
                                      "local.sqlite: 0 items imported, 1 updated, 2 unchanged"}));

  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  ApplyDefaultOptions();
  searchOptions.contactNotes = 1;
  Find(SearchContacts, u"first program");
  EXPECT_EQ(contactResultCount, 1);
  Find(SearchAppointments, u"dentist");
  ASSERT_EQ(appointmentResultCount, 1);
  Find(SearchTasks, u"passport");
  EXPECT_EQ(taskResultCount, 1);
}

// Regression: the files of a sync are written many to a transaction, and a program's database
// is imported by writers of its own; one that came after a card in the same walk waited on the
// sync's own open transaction of the same store, and was refused as busy.
TEST_F(ProgramSyncTest, AProgramsDatabaseAfterExportsOfTheSameStoreIsNotKeptWaitingByThem) {
  const fs::path exports = home / "exports";
  WriteSample(exports / "a.vcf", "BEGIN:VCARD\nVERSION:3.0\nUID:cy\nFN:Cy\nEND:VCARD\n");
  MakeProgramDatabase(exports / "abook.sqlite", "thunderbird-abook", true);
  EXPECT_EQ(Sync({exports}), (std::vector<std::string>{"a.vcf: 1 contact imported",
                                                       "abook.sqlite: 2 contacts imported"}));
}

// Regression: a reader of a database in rollback-journal mode holds a lock while it reads, and
// Chatty, which does not wait for a lock, then fails to save the text it was writing. The sync
// must read such a file without holding any lock.
TEST_F(ProgramSyncTest, ChattyWritingWithoutWaitingNeverFailsWhileItsHistoryIsSynced) {
  const fs::path history = home / ".purple" / "chatty" / "db" / "chatty-history.db";
  MakeProgramDatabase(history, "chatty-0.7");
  std::atomic<bool> syncing = true;
  std::atomic<int> saved = 0, failed = 0;
  std::thread chatty([&] {
    sqlite3* db = nullptr;
    sqlite3_open(history.c_str(), &db);  // no busy timeout, as Chatty opens it
    for (int i = 0; syncing; ++i) {
      const std::string insert =
          "INSERT INTO messages (uid, thread_id, sender_id, body, body_type, direction, time,"
          " status) VALUES ('sms-" +
          std::to_string(i) + "', 1, 2, 'text " + std::to_string(i) + "', 1, 1, " +
          std::to_string(1797530000 + i) + ", 2)";
      (sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? saved : failed)++;
    }
    sqlite3_close(db);
  });
  for (int i = 0; i < 20; ++i) {
    std::vector<SyncSource> listed = {{history.string(), history, ""}};
    Observer observer;
    sync::SyncTotals totals;
    std::string error;
    sync::SyncDevice(device.folder(), listed, observer, totals, error);
  }
  syncing = false;
  chatty.join();
  EXPECT_GT(saved, 0);
  EXPECT_EQ(failed, 0);
}

// What a new user of a Linux phone does: lists the programs' folders in device.toml as
// docs/device.md shows, and runs kovra-device sync twice.
TEST(ProgramDeviceSyncTest, ALinuxPhonesDeviceTomlSyncsEveryProgramAndASecondSyncReadsNothing) {
  testing::TempDir home;
  MakeProgramDatabase(home.path() / ".local/share/calls/records.db", "gnome-calls-44", true);
  MakeProgramDatabase(home.path() / ".purple/chatty/db/chatty-history.db", "chatty-0.7");
  MakeEvolutionFolder(home.path() / ".local/share/evolution");
  const fs::path profile = home.path() / ".thunderbird" / "k0vra.default-esr";
  MakeProgramDatabase(profile / "abook.sqlite", "thunderbird-abook", true);
  MakeProgramDatabase(profile / "calendar-data" / "local.sqlite", "thunderbird-local", true);
  testing::TempDevice device(
      "[[source]]\npath = '~/.local/share/calls'\n"
      "[[source]]\npath = '~/.purple/chatty/db'\n"
      "[[source]]\npath = '~/.local/share/evolution'\n"
      "[[source]]\npath = '~/.thunderbird'\n");
  setenv("HOME", home.path().c_str(), 1);
  const fs::path scratch = device.folder() / "run";
  fs::create_directories(scratch);

  testing::CommandRun run = testing::RunKovraDevice({"sync", device.folder().string()}, scratch);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const char* line :
       {"records.db: 3 calls imported\n", "chatty-history.db: 6 text messages imported\n",
        "contacts.db: 2 contacts imported\n", "calendar.ics: 2 appointments imported\n",
        "tasks.ics: 1 task imported\n", "abook.sqlite: 2 contacts imported\n",
        "local.sqlite: 3 items imported\n",
        "Synced 4 sources: 8 files read, 0 unchanged files skipped\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
  run = testing::RunKovraDevice({"sync", device.folder().string()}, scratch);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "Synced 4 sources: 0 files read, 8 unchanged files skipped\n");
}

}  // namespace
}  // namespace kovra::import
