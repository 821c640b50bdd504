/*
 * Checks that mail kept as mbox files, single message files and Maildir folders is imported with
 * the right folder, flags, time, decoded header fields and raw text. The reader tests write sample
 * bytes into a temporary folder, call a reader and compare what it hands over. Messages arrive
 * through a sink, while mail that is left out arrives as a problem with its reason, or as a false
 * return with a reason text. The fixture's message list only grows, so a test that reads several
 * times and counts messages must clear it between the reads.
 */
#include "tools/import/mail_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <tuple>

#include "core/utf.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/import/sample_file.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so the message list, the error text and the
// temporary folder all start fresh. Within one test they are shared by all the cases of its table.
class MailFilesTest : public ::testing::Test {
 protected:
  // Nothing here may depend on the host's zone: every time read is universal.
  void SetUp() override {
    // A zone three hours behind UTC makes a mistake visible: a time wrongly taken as local would
    // be 10800 seconds off the expected number. On a host running in UTC the same mistake would go
    // unnoticed.
    setenv("TZ", "America/Sao_Paulo", 1);
    // Makes the C library take up the changed TZ now, whatever it had worked out from the old
    // value.
    tzset();
  }

  std::vector<ImportedMessage> messages;
  // The sink captures the fixture and moves each message into the list, so the order of the list
  // is the order in which the reader delivered them. Tests that compare by index depend on that.
  MessageSink sink = [this](ImportedMessage&& message) { messages.push_back(std::move(message)); };
  std::string error;
  testing::TempDir dir;
};

// The first message's subject is ISO-8859-1 quoted-printable, its sender's name too; the
// second's subject is UTF-8 base64, its body quotes "From " lines and holds 8-bit bytes; the
// third has no Date header and takes the time of its "From " line.
constexpr std::string_view kFirst =
    "From: =?ISO-8859-1?Q?J=F6rg_M=FCller?= <joerg@example.de>\n"
    "To: Ann <ann@example.com>\n"
    "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0100\n"
    "\n"
    "Hallo\n";
// What the import must give back for the second message: CR LF line ends, the bytes 0xE9 and 0xFF,
// which are no UTF-8 here, and the body lines without the quoting an mbox adds.
constexpr std::string_view kSecondAsSent =
    "From: \"Ann\" <ann@example.com>\r\n"
    "Subject: =?UTF-8?B?w6lsw6h2ZSDinJM=?=\r\n"
    "Date: Tue, 2 Jan 2024 23:30:00 -0500\r\n"
    "\r\n"
    "From the start\r\n"
    ">From a quote\r\n"
    "caf\xE9 \xFF\r\n";
// The same message as an mbox stores it, with one ">" more on each body line that is "From " after
// any number of ">". Reading takes exactly one off: ">From the start" becomes "From the start" and
// ">>From a quote" becomes ">From a quote". Stripping all of them would damage the line that was
// sent with a ">".
constexpr std::string_view kSecondInMbox =
    "From: \"Ann\" <ann@example.com>\r\n"
    "Subject: =?UTF-8?B?w6lsw6h2ZSDinJM=?=\r\n"
    "Date: Tue, 2 Jan 2024 23:30:00 -0500\r\n"
    "\r\n"
    ">From the start\r\n"
    ">>From a quote\r\n"
    "caf\xE9 \xFF\r\n";
// It also ends without a line break, which must not be added to its raw text, and its bare address
// gives a sender without a name.
constexpr std::string_view kThird =
    "From: bob@example.org\n"
    "Subject: no date\n"
    "\n"
    "last";

TEST_F(MailFilesTest, MboxGivesEveryMessageDecodedWithItsTextAsSent) {
  const fs::path mbox = dir.path() / "Saved.mbox";
  // LF and CR LF messages are mixed in one mbox. The blank line put before the next "From " line
  // belongs to the mbox and not to the message, so it must be missing from the raw texts expected
  // below.
  WriteSample(mbox, std::string("From joerg@example.de Mon Jan  1 09:00:00 2024\n") +
                        std::string(kFirst) + "\n" +
                        "From ann@example.com Wed Jan  3 04:30:00 2024\r\n" +
                        std::string(kSecondInMbox) + "\r\n" +
                        "From bob@example.org Thu Feb 29 13:14:15 2024\n" + std::string(kThird));
  std::vector<FileProblem> problems;
  ASSERT_TRUE(ReadMboxFile(mbox, sink, problems, error)) << error;
  EXPECT_TRUE(problems.empty());
  // The loop below indexes a table of three by the number of messages, so a wrong count has to
  // stop the test here.
  ASSERT_EQ(messages.size(), 3u);

  struct Expected {
    std::u16string subject, senderName, senderAddress;
    std::int64_t unixSeconds;
    std::string_view raw;
  };
  // The seconds are universal times. 10:00 at +0100 is 09:00 UTC on 1 January, 1704099600; 23:30
  // at -0500 is 04:30 UTC on 3 January, 1704256200. The third can only come from its "From " line,
  // read as UTC: 13:14:15 on 29 February, 1709212455.
  const Expected expected[] = {
      {u"Grüße", u"Jörg Müller", u"joerg@example.de", 1704099600, kFirst},
      {u"élève ✓", u"Ann", u"ann@example.com", 1704256200, kSecondAsSent},
      {u"no date", u"", u"bob@example.org", 1709212455, kThird},
  };
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i + 1));
    // The file name "Saved" stands for no known folder, so its messages go to the Inbox.
    EXPECT_EQ(messages[i].folder, MailFolder::kInbox);
    EXPECT_EQ(messages[i].subject, expected[i].subject);
    EXPECT_EQ(messages[i].senderName, expected[i].senderName);
    EXPECT_EQ(messages[i].senderAddress, expected[i].senderAddress);
    EXPECT_EQ(messages[i].deliveryTime, FileTimeFromUnixSeconds(expected[i].unixSeconds));
    EXPECT_EQ(messages[i].rawText, expected[i].raw);
    EXPECT_EQ(messages[i].flags, 0u);
  }
}

// The "From " line of a CR LF file ends in a CR, which once hid the year of its time.
TEST_F(MailFilesTest, MboxNamedAfterAFolderFillsThatFolderAtTheTimeOfItsCrLfFromLine) {
  // This message has no Date header, so the expected time can come from nowhere but the "From "
  // line. The file name alone, without an extension, selects Sent Items.
  WriteSample(dir.path() / "Sent", "From a@b Mon Jan  1 09:00:00 2024\r\n" + std::string(kThird));
  std::vector<FileProblem> problems;
  ASSERT_TRUE(ReadMboxFile(dir.path() / "Sent", sink, problems, error)) << error;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].folder, MailFolder::kSentItems);
  EXPECT_EQ(messages[0].deliveryTime, FileTimeFromUnixSeconds(1704099600));
}

TEST_F(MailFilesTest, EmlKeepsItsBytesAndTakesTheFileTimeWithoutDate) {
  const fs::path eml = dir.path() / "note.eml";
  // The body bytes 0x80 and 0x81 do not form valid UTF-8, so any conversion of the raw text on its
  // way would show in the comparison.
  const std::string text = "Subject: =?UTF-8?Q?caf=C3=A9?=\nFrom: x@y\n\nbody \x80\x81\n";
  WriteSample(eml, text);
  // File times count on a clock of their own, whose epoch may differ from the Unix one, so the
  // moment is converted rather than its number reused.
  const auto when = fs::file_time_type::clock::from_sys(
      std::chrono::sys_seconds(std::chrono::seconds(1600000000)));
  // Set after the file is written, because writing moves the last write time to the present.
  fs::last_write_time(eml, when);
  ASSERT_TRUE(ReadMessageFile(eml, MailFolder::kInbox, 0, sink, error)) << error;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].subject, u"café");
  EXPECT_EQ(messages[0].rawText, text);
  EXPECT_EQ(messages[0].deliveryTime, FileTimeFromUnixSeconds(1600000000));
}

// Regression: a message of header lines alone, its last line whole, was refused as cut
// because no blank line follows its header block.
TEST_F(MailFilesTest, HeaderOnlyMessageIsWholeUnlessItsLastLineIsCut) {
  struct Case {
    const char* name;
    std::string bytes;
    const char16_t* subject;  // null: refused as cut
  };
  // The line break that ends the last header decides: the first and fourth cases differ only in
  // that one character. Unfolding removes the line break and keeps the blank after it, so "only\n
  // headers" gives "only headers".
  const Case cases[] = {
      {"LF lines", "From: a@b\nSubject: only headers\n", u"only headers"},
      {"CR LF lines", "From: a@b\r\nSubject: only headers\r\n", u"only headers"},
      {"folded last header", "From: a@b\nSubject: only\n headers\n", u"only headers"},
      {"cut inside the last line", "From: a@b\nSubject: only headers", nullptr},
      {"cut inside a folded line", "From: a@b\nSubject: only\n head", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink appends, so without this the count of one below would fail from the second accepted
    // case on.
    messages.clear();
    const fs::path eml = dir.path() / "headers.eml";
    WriteSample(eml, c.bytes);
    std::string reason;
    const bool read = ReadMessageFile(eml, MailFolder::kInbox, 0, sink, reason);
    if (c.subject == nullptr) {
      EXPECT_FALSE(read);
      EXPECT_NE(reason.find("cut"), std::string::npos) << reason;
      // A refused message has nothing further to compare, and indexing the list would go past its
      // end.
      continue;
    }
    ASSERT_TRUE(read) << reason;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].subject, c.subject);
    EXPECT_EQ(messages[0].senderAddress, u"a@b");
    EXPECT_EQ(messages[0].rawText, c.bytes);
  }
}

TEST_F(MailFilesTest, SubjectAndSenderAreDecodedWhateverTheirWriting) {
  struct Case {
    const char* name;
    std::string headers;
    std::u16string subject, senderName, senderAddress;
  };
  // Blanks between two encoded words vanish, but blanks that start a folded line stay, hence the
  // two blanks in "a long  subject line". Unencoded bytes are taken as UTF-8 when they are valid
  // UTF-8 and as Windows-1252 otherwise: 0x80 gives the euro sign there, where ISO-8859-1 would
  // give a control character. A comma inside quotes does not end an address.
  const Case cases[] = {
      {"encoded words of two charsets side by side",
       "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= =?UTF-8?B?4pyT?=\nFrom: =?KOI8-R?B?8NLJ18XU?= <a@b.ru>",
       u"Grüße✓", u"Привет", u"a@b.ru"},
      {"folded subject", "Subject: a long\n  subject line\nFrom: x@y", u"a long  subject line", u"",
       u"x@y"},
      {"raw UTF-8 bytes", "Subject: caf\xC3\xA9\nFrom: J\xC3\xB6rg <j@x.de>", u"café", u"Jörg",
       u"j@x.de"},
      {"raw Windows-1252 bytes", "Subject: caf\xE9 \x80\nFrom: J\xF6rg <j@x.de>", u"café €",
       u"Jörg", u"j@x.de"},
      {"quoted name with a comma", "From: \"Doe, Jane\" <jane@x.org>", u"", u"Doe, Jane",
       u"jane@x.org"},
      {"group: its first member", "From: Team: Ann <ann@x.org>, Bob <bob@x.org>;", u"", u"Ann",
       u"ann@x.org"},
      {"no From", "Subject: alone", u"alone", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const fs::path eml = dir.path() / "m.eml";
    // The case's headers carry no final line break: the first "\n" ends the last header line and
    // the second makes the blank line before the body.
    WriteSample(eml, c.headers + "\n\nbody\n");
    ASSERT_TRUE(ReadMessageFile(eml, MailFolder::kInbox, 0, sink, error)) << error;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].subject, c.subject);
    EXPECT_EQ(messages[0].senderName, c.senderName);
    EXPECT_EQ(messages[0].senderAddress, c.senderAddress);
  }
}

TEST_F(MailFilesTest, MaildirReadsNewAndCurOfEveryFolderWithItsFlags) {
  const fs::path maildir = dir.path() / "Maildir";
  WriteSample(maildir / "new" / "1700000001.a.host", kThird);
  // The letters after ":2," are the flags: S gives the read flag and D, used below, the unsent
  // flag. A name with no letters there, or with no ":2," at all, gives 0.
  WriteSample(maildir / "cur" / "1700000002.b.host:2,S", kFirst);
  WriteSample(maildir / "cur" / "1700000003.c.host:2,", kFirst);
  WriteSample(maildir / "tmp" / "1700000004.d.host", kFirst);  // still being delivered
  WriteSample(maildir / ".Sent" / "cur" / "1700000005.e.host:2,S", kFirst);
  // Gives the subfolder both of the parts a Maildir folder has; being empty, it adds nothing to
  // the expected messages.
  fs::create_directories(maildir / ".Sent" / "new");
  WriteSample(maildir / ".Drafts" / "cur" / "1700000006.f.host:2,DS", kThird);
  fs::create_directories(maildir / ".Drafts" / "new");
  ASSERT_TRUE(IsMaildir(maildir));

  std::vector<FileProblem> problems;
  ReadMaildir(maildir, sink, problems);
  EXPECT_TRUE(problems.empty());
  struct Expected {
    MailFolder folder;
    std::uint32_t flags;
    std::u16string subject;
  };
  // The order is part of the check: "new" before "cur", files by name within them, and the
  // subfolders after the main folder, with .Drafts before .Sent although .Sent was written first.
  // Six files give five messages because the one in "tmp" is not read.
  const Expected expected[] = {
      {MailFolder::kInbox, 0, u"no date"},
      {MailFolder::kInbox, kMessageFlagRead, u"Grüße"},
      {MailFolder::kInbox, 0, u"Grüße"},
      {MailFolder::kDrafts, kMessageFlagRead | kMessageFlagUnsent, u"no date"},
      {MailFolder::kSentItems, kMessageFlagRead, u"Grüße"},
  };
  ASSERT_EQ(messages.size(), std::size(expected));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i + 1));
    EXPECT_EQ(messages[i].folder, expected[i].folder);
    EXPECT_EQ(messages[i].flags, expected[i].flags);
    EXPECT_EQ(messages[i].subject, expected[i].subject);
  }
}

TEST_F(MailFilesTest, MaildirSubfolderGivenOnItsOwnKeepsItsFolder) {
  WriteSample(dir.path() / "Maildir" / ".Sent" / "cur" / "1.a:2,S", kThird);
  fs::create_directories(dir.path() / "Maildir" / ".Sent" / "new");
  // With a slash at the end, the path's last component is empty, so a folder name taken straight
  // from it would be lost and the message would land in the Inbox.
  for (const char* given : {"Maildir/.Sent", "Maildir/.Sent/"}) {
    SCOPED_TRACE(given);
    messages.clear();
    std::vector<FileProblem> problems;
    ReadMaildir(dir.path() / given, sink, problems);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].folder, MailFolder::kSentItems);
  }
}

TEST_F(MailFilesTest, MaildirLeavesOutACutFileAndReadsTheRest) {
  const fs::path maildir = dir.path() / "Maildir";
  // "S=4000" before the colon states the size of the file in bytes, and the sample is far shorter,
  // so the file counts as cut. The S after ":2," is the read flag and has nothing to do with it.
  WriteSample(maildir / "cur" / "1.a.host,S=4000:2,S", kFirst);
  WriteSample(maildir / "cur" / "2.b.host:2,S", kFirst);
  fs::create_directories(maildir / "new");
  std::vector<FileProblem> problems;
  ReadMaildir(maildir, sink, problems);
  EXPECT_EQ(messages.size(), 1u);
  // Stops the test before problems[0] is used, as indexing an empty vector is undefined.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file.filename(), "1.a.host,S=4000:2,S");
  EXPECT_NE(problems[0].reason.find("cut"), std::string::npos) << problems[0].reason;
}

// Regression: a Maildir entry that is a symbolic link was followed out of the Maildir, so that
// new/1 -> /etc/passwd was imported and then searchable on the device.
TEST_F(MailFilesTest, MaildirPassesOverLinkedMessageFilesAndSaysSo) {
  const fs::path maildir = dir.path() / "Maildir";
  WriteSample(maildir / "cur" / "1.a:2,S", kFirst);
  WriteSample(dir.path() / "outside", kThird);
  fs::create_directories(maildir / "new");
  // The target is a well-formed message, so only its being a link can keep it out.
  fs::create_symlink(dir.path() / "outside", maildir / "new" / "2.b");
  fs::create_symlink("/etc/passwd", maildir / "cur" / "3.c:2,S");
  std::vector<FileProblem> problems;
  ReadMaildir(maildir, sink, problems);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].subject, u"Grüße");
  // Both links are reported, in reading order: the one in "new" comes first. Each problem names
  // the link inside the Maildir, not the file it leads to.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].file, maildir / "new" / "2.b");
  EXPECT_EQ(problems[1].file, maildir / "cur" / "3.c:2,S");
  EXPECT_NE(problems[0].reason.find("symbolic link"), std::string::npos) << problems[0].reason;
}

// Regression: a Maildir whose "cur" (or ".Sent/cur") was a symbolic link to another folder was
// read from that folder, so a password file and a private message landed in the store.
TEST_F(MailFilesTest, MaildirFoldersThatAreLinksAreNamedAndNeverRead) {
  struct Case {
    const char* why;
    fs::path link;  // below the Maildir, made a link to the folder "outside"
  };
  const Case cases[] = {
      {"the Maildir's own cur", "cur"},
      {"the Maildir's own new", "new"},
      {"a Maildir++ subfolder's cur", ".Sent/cur"},
      {"a whole Maildir++ subfolder", ".Sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears what the previous case left, its link included. This removes the temporary folder
    // itself too; the writes below create it again.
    fs::remove_all(dir.path());
    const fs::path maildir = dir.path() / "Maildir";
    WriteSample(maildir / "cur" / "1.a:2,S", kFirst);
    fs::create_directories(maildir / "new");
    fs::create_directories(maildir / ".Sent" / "new");
    fs::create_directories(maildir / ".Sent" / "cur");
    // Another folder that looks like a Maildir part and a Maildir, holding a private message.
    WriteSample(dir.path() / "outside" / "secret:2,S", kThird);
    fs::create_directories(dir.path() / "outside" / "cur");
    fs::create_directories(dir.path() / "outside" / "new");
    // A link cannot be created where something already exists, so the real folder goes first. In
    // the case of the main "cur" this also removes the one genuine message, which is why the
    // messages are not counted below.
    fs::remove_all(maildir / c.link);
    fs::create_symlink(dir.path() / "outside", maildir / c.link);
    messages.clear();
    std::vector<FileProblem> problems;
    ReadMaildir(maildir, sink, problems);
    // "no date" is the subject of the message in the outside folder, so its appearance would mean
    // that the link was followed.
    for (const ImportedMessage& message : messages)
      EXPECT_NE(message.subject, u"no date") << "read from the linked folder";
    // One problem for the link as a whole, and none for the entries behind it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, maildir / c.link);
    EXPECT_EQ(problems[0].reason, "a symbolic link: passed over");
  }
}

TEST_F(MailFilesTest, MailboxFilesAndBundlesAreNamedAfterTheirFolder) {
  struct Case {
    fs::path file;
    const char* name;
  };
  // These files are never created: the name comes from the path alone. The ending ".mbox" is
  // dropped whatever its case, and a file called "mbox" takes the name of its parent folder only
  // if that ends in ".mbox". So "home/mbox" stays "mbox".
  const Case cases[] = {
      {"Mail/Local Folders/Unsent Messages", "Unsent Messages"},
      {"Mail/Inbox.sbd/Sent.mbox", "Sent"},
      {"export/Sent Messages.mbox/mbox", "Sent Messages"},
      {"export/Deleted.MBOX/mbox", "Deleted"},
      {"home/mbox", "mbox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    EXPECT_EQ(MailboxNameOf(c.file), c.name);
  }
  WriteSample(dir.path() / "Sent Messages.mbox" / "mbox",
              "From a@b Mon Jan  1 09:00:00 2024\n" + std::string(kFirst));
  EXPECT_TRUE(IsMboxBundle(dir.path() / "Sent Messages.mbox"));
  // A folder that merely contains a bundle is not one itself.
  EXPECT_FALSE(IsMboxBundle(dir.path()));
  std::vector<FileProblem> problems;
  ASSERT_TRUE(ReadMboxFile(dir.path() / "Sent Messages.mbox" / "mbox", sink, problems, error))
      << error;
  ASSERT_EQ(messages.size(), 1u);
  // The bundle's name, "Sent Messages", decides the folder; "mbox", the name of the file that was
  // read, would have meant the Inbox.
  EXPECT_EQ(messages[0].folder, MailFolder::kSentItems);
}

// Regression: a message with a 100 MB header line took eleven times its size to import. No
// mail program writes a header block of more than 1 MiB; such a message is refused before its
// headers are decoded.
TEST_F(MailFilesTest, AHeaderBlockLargerThanAnyMailProgramWritesIsRefused) {
  // 1 MiB is 1048576 bytes. The value alone has 1048586, so the header block is over the limit by
  // itself, whatever other lines stand beside it.
  const std::string longSubject = "Subject: " + std::string((1 << 20) + 10, 'z') + "\n";
  struct Case {
    const char* why;
    bool mbox;
    std::string bytes;
  };
  const Case cases[] = {
      {"message file", false, "From: a@b\n" + longSubject + "\nbody\n"},
      {"message file of header lines alone", false, "From: a@b\n" + longSubject},
      {"mbox", true, "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\n" + longSubject + "\nx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path file = dir.path() / "large";
    WriteSample(file, c.bytes);
    std::string reason;
    std::vector<FileProblem> problems;
    if (c.mbox) {
      // In an mbox the message is left out and named; the file is read on.
      EXPECT_TRUE(ReadMboxFile(file, sink, problems, reason)) << reason;
      ASSERT_EQ(problems.size(), 1u);
      // Taken over from the problem so that the check after the branches serves both kinds of
      // file.
      reason = problems[0].reason;
    } else {
      EXPECT_FALSE(ReadMessageFile(file, MailFolder::kInbox, 0, sink, reason));
    }
    EXPECT_NE(reason.find("header block holds"), std::string::npos) << reason;
  }
  // The list is not cleared between these cases, so this one check covers all three.
  EXPECT_TRUE(messages.empty());
}

// One parser serves every message a thread reads, and small files are parsed from the bytes
// read while larger ones are read by the parser from the file. Guards against what one message
// left in the parser (a cut, a bad header, an open multipart) showing in the next, and against
// the two ways of reading giving different answers: each file in a row reads as it does alone
// on a thread of its own.
TEST_F(MailFilesTest, EachMessageFileReadsAsAloneWhateverWasReadBeforeIt) {
  const std::string large(100 * 1024, 'x');  // above what is parsed from a copy
  // The line "--b" opens a part, but the closing "--b--" never comes, so the parser reaches the
  // end of the bytes with the multipart still open.
  const std::string multipartOpen =
      "From: m@x\nSubject: open\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
      "Content-Type: text/plain\n\npart one\n";
  struct Case {
    const char* why;
    std::string bytes;
  };
  // The checks below name these cases by their position, so a new case belongs at the end, or the
  // indexes have to change with it.
  const Case cases[] = {
      {"a whole message", "From: Ann <ann@x.org>\nSubject: first\n\nbody\n"},
      {"cut inside a header", "From: a@b\nSubj"},
      {"not a message", "just some words\nand more\n"},
      {"a multipart cut before its closing boundary", multipartOpen},
      {"a large multipart cut before its closing boundary", multipartOpen + large + "\n"},
      {"a large message", "From: Bob <bob@x.org>\nSubject: large\n\n" + large + "\n"},
      {"a large message cut inside a header", "From: a@b\nSubject: " + large},
      {"8-bit header after the others", "Subject: caf\xE9\nFrom: J\xF6rg <j@x.de>\n\nb\n"},
  };
  struct Outcome {
    bool read = false;
    std::string reason;
    std::size_t notes = 0;
    std::u16string subject, senderName, senderAddress;
    std::string rawText;
    // Gives a tuple of references to the members, which lets one comparison cover them all. The
    // Outcome must outlive the tuple. A member added to the struct is compared only once it is
    // listed here as well.
    auto Fields() const {
      return std::tie(read, reason, notes, subject, senderName, senderAddress, rawText);
    }
  };
  const auto readOne = [&](const fs::path& file) {
    Outcome outcome;
    std::vector<FileProblem> notes;
    // A sink of its own keeps each outcome separate from the fixture's list. When no message is
    // delivered the text fields stay empty, so refused files can be compared in the same way.
    const MessageSink keep = [&](ImportedMessage&& message) {
      outcome.subject = message.subject;
      outcome.senderName = message.senderName;
      outcome.senderAddress = message.senderAddress;
      outcome.rawText = message.rawText;
    };
    outcome.read = ReadMessageFile(file, MailFolder::kInbox, 0, keep, outcome.reason, &notes);
    outcome.notes = notes.size();
    return outcome;
  };
  std::vector<fs::path> files;
  std::vector<Outcome> alone;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    files.push_back(dir.path() / (std::to_string(i) + ".eml"));
    WriteSample(files.back(), cases[i].bytes);
    // A new thread has a parser that has read nothing yet. Joining at once keeps the threads from
    // overlapping, so they can append to the same vector, and files.back() still means this file
    // while the thread runs.
    std::thread([&] { alone.push_back(readOne(files.back())); }).join();
  }
  // Fixes the outcomes that matter before they serve as the yardstick; otherwise a reader that
  // failed on every file would agree with itself and pass.
  EXPECT_TRUE(alone[0].read && alone[5].read && alone[7].read);
  EXPECT_FALSE(alone[1].read || alone[2].read || alone[6].read);
  EXPECT_EQ(alone[3].notes, 1u);
  // All these reads happen on the test's own thread and so share one parser. The second round
  // makes the first file follow the last, a neighbour it does not have in the first round.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].why);
      const Outcome inRow = readOne(files[i]);
      EXPECT_EQ(inRow.Fields(), alone[i].Fields());
    }
  }
}

TEST_F(MailFilesTest, BadFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    bool mbox;
    std::string bytes;
    const char* reasonPart;
  };
  // The last case starts with "From: ", a header, whereas an mbox has to start with "From " and no
  // colon. Each case names only a part of the reason, which leaves the rest of the wording free to
  // change.
  const Case cases[] = {
      {"empty message file", false, "", "empty"},
      {"no header at all", false, "just some words\nand more\n", "not an e-mail"},
      {"cut inside a header", false, "From: a@b\nSubj", "cut"},
      {"mbox without a From line", true, std::string(kFirst), "not an mbox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.path() / "bad";
    WriteSample(file, c.bytes);
    std::string reason;
    std::vector<FileProblem> problems;
    const bool read = c.mbox ? ReadMboxFile(file, sink, problems, reason)
                             : ReadMessageFile(file, MailFolder::kInbox, 0, sink, reason);
    EXPECT_FALSE(read);
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
  }
}

TEST(FolderForMailboxNameTest, KnownNamesGiveTheirFolderAndOthersTheInbox) {
  struct Case {
    std::string_view name;
    MailFolder folder;
  };
  // Case does not matter, nor does a leading dot or a parent folder before the last dot, as in
  // "[Gmail].Sent Mail". The name is not merely searched for a known word: "Unsent Messages"
  // contains "sent messages" and still means the Outbox. Names that are not known, such as
  // "Saved", give the Inbox, so their mail is kept rather than dropped.
  const Case cases[] = {
      {".Sent", MailFolder::kSentItems},
      {"Sent Items", MailFolder::kSentItems},
      {"[Gmail].Sent Mail", MailFolder::kSentItems},
      {".Drafts", MailFolder::kDrafts},
      {"TRASH", MailFolder::kDeletedItems},
      {".Deleted Messages", MailFolder::kDeletedItems},
      {"Outbox", MailFolder::kOutbox},
      {"Unsent Messages", MailFolder::kOutbox},
      {".Archive", MailFolder::kInbox},
      {"Saved", MailFolder::kInbox},
      {"", MailFolder::kInbox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(FolderForMailboxName(c.name), c.folder);
  }
}

}  // namespace
}  // namespace kovra::import
