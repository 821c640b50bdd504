/*
 * Writes small XML backups of text messages and calls into a temporary directory, reads them with
 * ReadPhoneBackup and compares the records, the number of skipped entries or the error text with
 * tables of literals. The fixture gives each test its own directory, result and error string, and
 * sets a local time zone first, because the expected times are computed from Unix seconds alone.
 * Tests that read several files in a loop use a new PhoneBackup per case, so that no case can pass
 * on the records of the one before. JoinSurrogatePairs is checked apart from the files, on raw
 * bytes.
 */
#include "tools/import/phone_backup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/temp_dir.h"
#include "tests/tools/import/sample_file.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// The file name is fixed, so two calls with one directory give the same path; the loops below read
// each backup before they write the next.
fs::path WriteBackup(const testing::TempDir& dir, std::string_view xml) {
  const fs::path file = dir.path() / "backup.xml";
  WriteSample(file, xml);
  return file;
}

class PhoneBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kolkata is UTC+5:30, so a reader that mixed local time into the dates would miss the
    // expected values by 19,800 seconds. tzset makes the C library take up the changed variable.
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
  }
  testing::TempDir dir;
  PhoneBackup backup;
  std::string error;
};

TEST_F(PhoneBackupTest, SmsOfEveryTypeLandInTheirFolders) {
  // The references &#55357; and &#56832; are the UTF-16 halves 0xD83D and 0xDE00 of one character,
  // U+1F600. XML allows neither half by itself, so they must be joined for the body to become
  // valid text. The count of 7 includes the mms entry.
  const fs::path file =
      WriteBackup(dir, R"xml(<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>
<!--File Created By SMS Backup & Restore v10.05.602-->
<smses count="7">
  <sms protocol="0" address="+49 (171) 555-0101" date="1704099600123" type="1" subject="null" body="Hi &#55357;&#56832; there&#10;second line" toa="null" sc_toa="null" service_center="null" read="1" status="-1" locked="0" date_sent="0" readable_date="" contact_name="Jörg" />
  <sms protocol="0" address="5550102" date="1704099601000" type="2" subject="null" body="sent &amp; gone" read="1" status="-1" contact_name="(Unknown)" />
  <sms address="5550103" date="1704099602000" type="3" body="draft" read="0" contact_name="null" />
  <sms address="5550104" date="1704099603000" type="4" body="outbox" read="0" />
  <mms date="1704099604000" msg_box="1" address="5550105"><parts /></mms>
  <sms address="5550106" date="1704099605000" type="5" body="failed" read="0" />
  <sms address="5550107" date="1704099606000" type="6" body="" read="0" />
</smses>
)xml");
  ASSERT_TRUE(ReadPhoneBackup(file, backup, error)) << error;
  EXPECT_TRUE(backup.calls.empty());
  // The mms entry is counted here and leaves no message, so the seven entries give the six rows
  // below.
  EXPECT_EQ(backup.skippedEntries, 1u);
  struct Expected {
    MailFolder folder;
    std::uint32_t flags;
    std::u16string name, number, text;
    std::int64_t unixSeconds;
    std::string raw;
  };
  // Types 4, 5 and 6 (outbox, failed, queued) share the outbox, and types 3 to 6 carry the unsent
  // flag alone. A contact name of "(Unknown)", of "null" or none at all becomes an empty name.
  // Header lines of the raw text end in CRLF, while the line break inside a body stays a bare
  // newline.
  const Expected expected[] = {
      {MailFolder::kInbox, kMessageFlagRead, u"Jörg", u"+49 (171) 555-0101",
       u"Hi \U0001F600 there\nsecond line", 1704099600,
       "From: +49 (171) 555-0101\r\n\r\nHi \xF0\x9F\x98\x80 there\nsecond line"},
      {MailFolder::kSentItems, kMessageFlagRead, u"", u"5550102", u"sent & gone", 1704099601,
       "To: 5550102\r\n\r\nsent & gone"},
      {MailFolder::kDrafts, kMessageFlagUnsent, u"", u"5550103", u"draft", 1704099602,
       "To: 5550103\r\n\r\ndraft"},
      {MailFolder::kOutbox, kMessageFlagUnsent, u"", u"5550104", u"outbox", 1704099603,
       "To: 5550104\r\n\r\noutbox"},
      {MailFolder::kOutbox, kMessageFlagUnsent, u"", u"5550106", u"failed", 1704099605,
       "To: 5550106\r\n\r\nfailed"},
      {MailFolder::kOutbox, kMessageFlagUnsent, u"", u"5550107", u"", 1704099606,
       "To: 5550107\r\n\r\n"},
  };
  ASSERT_EQ(backup.messages.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("sms " + std::to_string(i + 1));
    const ImportedMessage& m = backup.messages[i];
    EXPECT_EQ(m.folder, expected[i].folder);
    EXPECT_EQ(m.flags, expected[i].flags);
    EXPECT_EQ(m.senderName, expected[i].name);
    // The number is that of the other party in both directions; the folder and the From or To line
    // of the raw text tell who sent the message.
    EXPECT_EQ(m.senderAddress, expected[i].number);
    // The body serves as the subject, line break included; the subject attribute is "null" or
    // absent in every entry here.
    EXPECT_EQ(m.subject, expected[i].text);
    EXPECT_EQ(m.rawText, expected[i].raw);
  }
  // Milliseconds are kept: 123 ms are 1,230,000 ticks of 100 ns.
  EXPECT_EQ(backup.messages[0].deliveryTime, FileTimeFromUnixSeconds(1704099600) + 1'230'000);
  EXPECT_EQ(backup.messages[1].deliveryTime, FileTimeFromUnixSeconds(1704099601));
}

TEST_F(PhoneBackupTest, CallsOfEveryTypeKeepTheirDirectionAndPeriod) {
  const fs::path file = WriteBackup(dir, R"xml(<?xml version='1.0' encoding='UTF-8'?>
<calls count="7">
  <call number="+1 (555) 010-0001" duration="83" date="1712135107000" type="1" presentation="1" contact_name="ALICE" />
  <call number="5550002" duration="0" date="1712135108000" type="2" contact_name="(Unknown)" />
  <call number="5550003" duration="0" date="1712135109000" type="3" contact_name="Bob" />
  <call number="5550004" duration="12" date="1712135110000" type="4" />
  <call number="5550005" duration="0" date="1712135111000" type="5" />
  <call number="5550006" date="1712135112000" type="6" />
  <call number="5550007" duration="5" date="1712135113000" type="7" />
</calls>)xml");
  ASSERT_TRUE(ReadPhoneBackup(file, backup, error)) << error;
  EXPECT_TRUE(backup.messages.empty());
  struct Expected {
    CallDirection direction;
    std::u16string number, name;
    std::int64_t start, seconds;
  };
  // Type 7 counts as incoming and types 3 to 6 as missed. A missed call keeps its duration if it
  // has one, as the 12 seconds of type 4 show, and the entry of type 6, which has no duration
  // attribute, lasts 0 seconds.
  const Expected expected[] = {
      {kCallIncoming, u"+1 (555) 010-0001", u"ALICE", 1712135107, 83},
      {kCallOutgoing, u"5550002", u"(none)", 1712135108, 0},
      {kCallMissed, u"5550003", u"Bob", 1712135109, 0},
      {kCallMissed, u"5550004", u"(none)", 1712135110, 12},
      {kCallMissed, u"5550005", u"(none)", 1712135111, 0},
      {kCallMissed, u"5550006", u"(none)", 1712135112, 0},
      {kCallIncoming, u"5550007", u"(none)", 1712135113, 5},
  };
  ASSERT_EQ(backup.calls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    const calls::CallRecord& c = backup.calls[i];
    EXPECT_EQ(c.direction, expected[i].direction);
    EXPECT_EQ(c.number, expected[i].number);
    // The name is optional: "(none)" stands for no value, so a name stored as an empty string
    // would fail here.
    EXPECT_EQ(c.name.value_or(u"(none)"), expected[i].name);
    EXPECT_EQ(c.startTime, FileTimeFromUnixSeconds(expected[i].start));
    // The end is the start plus the duration: 1712135107 + 83 gives 1712135190 for the first call.
    EXPECT_EQ(c.endTime, FileTimeFromUnixSeconds(expected[i].start + expected[i].seconds));
  }
}

// Regression: withheld numbers were stored as Android's codes "-1", "-2", "-3", so that a search
// for "2" found every private call.
TEST_F(PhoneBackupTest, WithheldNumbersAreStoredAsNoNumber) {
  const fs::path file = WriteBackup(dir, R"xml(<calls>
  <call number="-1" duration="0" date="1712135107000" type="3" presentation="3" />
  <call number="-2" duration="0" date="1712135108000" type="1" presentation="2" />
  <call number="-3" duration="5" date="1712135109000" type="1" presentation="4" />
  <call number="" duration="5" date="1712135110000" type="1" />
  <call number="-12" duration="5" date="1712135111000" type="1" />
  <call number="-" duration="5" date="1712135112000" type="1" />
  <call number="-555-0100" duration="5" date="1712135113000" type="1" />
</calls>)xml");
  ASSERT_TRUE(ReadPhoneBackup(file, backup, error)) << error;
  // A minus followed by digits alone is taken as a code, whatever its value: "-12" is emptied like
  // "-1". A lone "-" has no digit and "-555-0100" has a second minus, so both stay as written.
  const std::u16string expected[] = {u"", u"", u"", u"", u"", u"-", u"-555-0100"};
  ASSERT_EQ(backup.calls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    EXPECT_EQ(backup.calls[i].number, expected[i]);
  }
}

TEST_F(PhoneBackupTest, BadBackupsAreRefusedWithTheirLine) {
  struct Case {
    const char* name;
    const char* xml;
    const char* reasonPart;
  };
  const Case cases[] = {
      {"cut in the middle of an entry",
       "<smses count=\"2\">\n<sms address=\"1\" date=\"1\" type=\"1\" body=\"a\" />\n<sms addr",
       "line 3"},
      {"cut after an entry", "<calls>\n<call number=\"1\" date=\"1\" type=\"1\" />\n", "line"},
      {"a start tag never closed",
       "<smses>\n<sms address=\"1\" date=\"1\" type=\"1\"\n<!-- x -->\n</smses>",
       "line 3: a tag is not closed"},
      {"an entry never closed", "<smses>\n<mms date=\"1\">\n<parts>\n</smses>\n",
       "line 2: the entry that begins there is not closed when the file ends"},
      {"not a backup", "<html><body/></html>", "not a phone backup"},
      {"not XML at all", "From a@b Mon Jan  1 09:00:00 2024\n", "no XML element"},
      {"sms without a date", "<smses>\n<sms address=\"1\" type=\"1\" body=\"a\" />\n</smses>",
       "line 2: <sms> its date"},
      {"sms of an unknown type", "<smses>\n\n<sms address=\"1\" date=\"5\" type=\"9\" />\n</smses>",
       "line 3: <sms> its type"},
      {"call with a negative duration",
       "<calls>\n<call number=\"1\" date=\"5\" type=\"1\" duration=\"-3\" />\n</calls>",
       "line 2: <call> its duration"},
      {"call of a date beyond the calendar",
       "<calls>\n<call number=\"1\" date=\"99999999999999999\" type=\"1\" />\n</calls>",
       "its date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    PhoneBackup ignored;
    EXPECT_FALSE(ReadPhoneBackup(WriteBackup(dir, c.xml), ignored, reason));
    // Only a part of the reason is compared, so its wording may change as long as the line and the
    // named attribute remain.
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
  }
}

// A backup is read entry by entry (the whole document held in memory cost 50 times the file);
// each shape of markup an entry may hold, or that may stand between entries, must still read.
TEST_F(PhoneBackupTest, EntriesReadOneAtATimeInEveryShapeOfMarkup) {
  struct Case {
    const char* why;
    const char* xml;
    std::size_t messages, others;
    const char* firstBody;
  };
  // The DOCTYPE holds a '>' before its own end, and the CDATA holds "</mms>" as text; ending the
  // declaration or the entry at the first match would break the rest. The raw '<' in text="<b>" is
  // not well-formed XML, yet the entry must be passed over and the sms after it read.
  const Case cases[] = {
      {"comments, a declaration and a DOCTYPE around the entries",
       "<?xml version='1.0'?>\n<!DOCTYPE smses [ <!ELEMENT smses ANY> ]>\n<smses>\n"
       "<!-- <sms> in a comment is no entry -->\n"
       "<sms address=\"1\" date=\"1\" type=\"1\" body=\"a\" /></smses>\n<!-- after -->\n",
       1, 0, "a"},
      {"'>' and '/>' inside attribute values",
       "<smses><sms address='1' date=\"1\" type=\"1\" body=\"x > y /> z\" /></smses>", 1, 0,
       "x > y /> z"},
      {"a multimedia entry with nested elements and CDATA",
       "<smses><mms date=\"1\"><parts><part text=\"<b>\"><![CDATA[</mms>]]></part></parts>"
       "</mms><sms address=\"1\" date=\"1\" type=\"1\" body=\"after\"/></smses>",
       1, 1, "after"},
      {"an empty backup", "<smses count=\"0\"/>", 0, 0, ""},
      {"entities and character references",
       "<smses><sms address=\"1\" date=\"1\" type=\"1\" "
       "body=\"&lt;&amp;&#233;\" /></smses>",
       1, 0, "<&é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PhoneBackup read;
    ASSERT_TRUE(ReadPhoneBackup(WriteBackup(dir, c.xml), read, error)) << error;
    ASSERT_EQ(read.messages.size(), c.messages);
    EXPECT_EQ(read.skippedEntries, c.others);
    if (c.messages > 0) {
      // The body begins after the first blank line of the raw text; 4 is the length of "\r\n\r\n".
      EXPECT_EQ(read.messages[0].rawText.substr(read.messages[0].rawText.find("\r\n\r\n") + 4),
                c.firstBody);
    }
  }
  // A fault is named by the line of the file, not of the entry.
  PhoneBackup read;
  EXPECT_FALSE(
      ReadPhoneBackup(WriteBackup(dir,
                                  "<smses>\n<sms address=\"1\" date=\"1\" type=\"1\" />\n\n<sms\n"
                                  "address=\"1\" date=\"1\" type=\"1\"></smx>\n</smses>"),
                      read, error));
  EXPECT_EQ(error.substr(0, 7), "line 5:") << error;
}

TEST(JoinSurrogatePairsTest, PairsBecomeOneCharacterAndLoneHalvesReplacement) {
  struct Case {
    const char* name;
    std::string_view in, out;
  };
  // Each half is a three-byte sequence, ED A0 BD for 0xD83D and ED B8 80 for 0xDE00. High then low
  // gives the four bytes of U+1F600; a half without its partner gives U+FFFD, and so do both
  // halves in the wrong order. Two bytes of a cut sequence are no complete half and pass through
  // unchanged.
  const Case cases[] = {
      {"pair", "a\xED\xA0\xBD\xED\xB8\x80z", "a\xF0\x9F\x98\x80z"},
      {"lone high half", "a\xED\xA0\xBDz", "a\xEF\xBF\xBDz"},
      {"lone low half", "\xED\xB8\x80", "\xEF\xBF\xBD"},
      {"low before high", "\xED\xB8\x80\xED\xA0\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"plain text and other characters", "caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},
      {"sequence cut at the end", "a\xED\xA0", "a\xED\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JoinSurrogatePairs(c.in), c.out);
  }
}

}  // namespace
}  // namespace kovra::import
