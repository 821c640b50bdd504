#include "tools/sync/source_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/import/sample_file.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;
using import::WriteSample;

constexpr std::string_view kMbox = "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\n\nx\n";

TEST(SourceWalkTest, MailProgramsFoldersExportsAndMaildirsEachGiveTheirUnits) {
  testing::TempDir dir;
  const fs::path root = dir.path();
  // A Thunderbird profile: mbox files without an ending, their .msf indexes, .sbd subfolders.
  WriteSample(root / "Mail" / "Inbox", kMbox);
  WriteSample(root / "Mail" / "Inbox.msf", "// index");
  WriteSample(root / "Mail" / "Inbox.sbd" / "Work", kMbox);
  WriteSample(root / "Mail" / "filterlog.html", "<html/>");
  // An Apple Mail export: a bundle folder holding its mbox, not walked into.
  WriteSample(root / "Sent Messages.mbox" / "mbox", kMbox);
  WriteSample(root / "Sent Messages.mbox" / "table_of_contents", "x");
  // A Maildir is one unit with its Maildir++ subfolders.
  fs::create_directories(root / "Maildir" / "cur");
  fs::create_directories(root / "Maildir" / "new");
  WriteSample(root / "Maildir" / ".Sent" / "cur" / "1.x", "From: a@b\n\nx\n");
  WriteSample(root / "exports" / "people.vcf", "BEGIN:VCARD\n");
  WriteSample(root / "exports" / "calendar.ICS", "BEGIN:VCALENDAR\n");
  WriteSample(root / "exports" / "calls.xml", "<calls/>");
  fs::create_symlink("/etc", root / "exports" / "linked");
  fs::create_symlink("/etc/passwd", root / "exports" / "passwd.eml");

  const SourceWalk walk = WalkSource(root);
  struct Expected {
    UnitKind kind;
    fs::path path;
  };
  // By name, byte for byte, depth first.
  const Expected expected[] = {
      {UnitKind::kMessaging, root / "Mail" / "Inbox"},
      {UnitKind::kMessaging, root / "Mail" / "Inbox.sbd" / "Work"},
      {UnitKind::kMaildir, root / "Maildir"},
      {UnitKind::kMessaging, root / "Sent Messages.mbox"},
      {UnitKind::kPim, root / "exports" / "calendar.ICS"},
      {UnitKind::kMessaging, root / "exports" / "calls.xml"},
      {UnitKind::kPim, root / "exports" / "people.vcf"},
  };
  ASSERT_EQ(walk.units.size(), std::size(expected));
  for (std::size_t i = 0; i < walk.units.size(); ++i) {
    SCOPED_TRACE(expected[i].path.string());
    EXPECT_EQ(walk.units[i].kind, expected[i].kind);
    EXPECT_EQ(walk.units[i].path, expected[i].path);
  }
  // The HTML log is passed over; the index files go without a word.
  EXPECT_EQ(walk.passedOver, 1u);
  const std::vector<std::string> notes = {
      (root / "exports" / "linked").string() + ": a symbolic link: passed over",
      (root / "exports" / "passwd.eml").string() + ": a symbolic link: passed over"};
  EXPECT_EQ(walk.notes, notes);
}

TEST(SourceWalkTest, ASourceThatIsItselfAUnitIsNotWalked) {
  testing::TempDir dir;
  WriteSample(dir.path() / "Trash.mbox" / "mbox", kMbox);
  WriteSample(dir.path() / "Sent", kMbox);
  WriteSample(dir.path() / "notes.txt", "x");
  struct Case {
    const char* why;
    fs::path source;
    std::size_t units;
    std::size_t passedOver;
  };
  const Case cases[] = {
      {"a bundle named on its own", dir.path() / "Trash.mbox", 1, 0},
      {"an mbox file without an ending", dir.path() / "Sent", 1, 0},
      {"a file of no known kind", dir.path() / "notes.txt", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const SourceWalk walk = WalkSource(c.source);
    EXPECT_EQ(walk.units.size(), c.units);
    EXPECT_EQ(walk.passedOver, c.passedOver);
  }
}

// Regression: an Apple Mail bundle inside another bundle, the mailboxes of an MH tree, Apple
// Mail's .emlx files and loose message files of any name gave nothing.
TEST(SourceWalkTest, MailboxesNestedInMailboxesAndMessageFilesOfAnyNameGiveTheirUnits) {
  testing::TempDir dir;
  const fs::path root = dir.path();
  const std::string message = "From: a@b\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nx\n";
  WriteSample(root / "Archive.mbox" / "mbox", kMbox);
  WriteSample(root / "Archive.mbox" / "2013.mbox" / "mbox", kMbox);
  WriteSample(root / "Archive.mbox" / "2013.mbox" / "table_of_contents", "x");
  WriteSample(root / "Mail" / "inbox" / "1", message);
  WriteSample(root / "Mail" / "inbox" / ".mh_sequences", "unseen: 1\n");
  WriteSample(root / "Mail" / "inbox" / "lists" / "1", message);
  // Apple Mail's own store: a mailbox's messages in Messages folders, a mailbox in a mailbox.
  WriteSample(root / "Library" / "INBOX.mbox" / "A-1" / "Data" / "Messages" / "7.emlx", "3\nabc");
  WriteSample(root / "Library" / "INBOX.mbox" / "Work.mbox" / "Messages" / "8.emlx", "3\nabc");
  WriteSample(root / "Library" / ".DS_Store", "x");
  WriteSample(root / "notmuch" / "msg-1:2,S", message);
  WriteSample(root / "notmuch" / "notes.txt", "Note: not mail\n");

  const SourceWalk walk = WalkSource(root);
  const std::vector<fs::path> expected = {
      root / "Archive.mbox",           root / "Archive.mbox" / "2013.mbox",
      root / "Library" / "INBOX.mbox", root / "Library" / "INBOX.mbox" / "Work.mbox",
      root / "Mail" / "inbox",         root / "Mail" / "inbox" / "lists",
      root / "notmuch" / "msg-1:2,S",
  };
  std::vector<fs::path> units;
  for (const ImportUnit& unit : walk.units) {
    EXPECT_EQ(unit.kind, UnitKind::kMessaging) << unit.path;
    units.push_back(unit.path);
  }
  EXPECT_EQ(units, expected);
  EXPECT_EQ(walk.passedOver, 2u);  // .DS_Store and notes.txt
}

}  // namespace
}  // namespace kovra::sync
