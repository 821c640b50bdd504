// The shapes in which mail programs leave their mail on disk, each with a small sample of its
// own: how an mbox is split into messages, the Maildir, MH and Apple Mail folders, and what is a
// message file at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/import/sample_file.h"
#include "tools/import/mail_files.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// The From header with its fixed address is what lets a sample pass as delivered mail; a Subject
// alone would not. The body goes in as given, so callers end it with their own newline:
// Message("one", "x\n") gives two header lines, a blank line and "x".
std::string Message(std::string_view subject, std::string_view body) {
  return "From: a@example.com\nSubject: " + std::string(subject) + "\n\n" + std::string(body);
}

// It starts with "From " and no colon, which tells it from a From: header. It carries its own
// newline, so a message can be appended right behind it.
constexpr std::string_view kFromLine = "From a@example.com Mon Jan  1 09:00:00 2024\n";

// Puts a From line before each message and one newline after it. As the samples end in a newline
// themselves, the added one becomes the blank separator line, which belongs to no message: the raw
// texts expected below do not contain it.
std::string Mbox(std::initializer_list<std::string> messages) {
  std::string mbox;
  for (const std::string& message : messages)
    mbox += std::string(kFromLine) + message + "\n";
  return mbox;
}

// Gathers all that one reader hands out, through its callback and its problem list, so that a test
// can compare plain lists after the call.
struct Read {
  std::vector<ImportedMessage> messages;
  // Holds two kinds of entries in one list: messages left out, and notes on messages that were
  // stored or left out on purpose. The flag `skipped` tells them apart.
  std::vector<FileProblem> problems;
  // Converts to UTF-8 so that the cases can give their subjects as ordinary string literals. The
  // order is that in which the reader delivered the messages.
  std::vector<std::string> Subjects() const {
    std::vector<std::string> subjects;
    for (const ImportedMessage& message : messages)
      subjects.push_back(Utf16ToUtf8(message.subject));
    return subjects;
  }
  // Filters by kind and keeps the order. Pass true for what counts as skipped, false for mere
  // notes.
  std::vector<std::string> Reasons(bool skipped) const {
    std::vector<std::string> reasons;
    for (const FileProblem& problem : problems) {
      if (problem.skipped == skipped)
        reasons.push_back(problem.reason);
    }
    return reasons;
  }
};

class MailShapesTest : public ::testing::Test {
 protected:
  // Success is expected for every caller, even where messages are skipped: a bad message goes into
  // the problems, while false with an error would refuse the whole file. The check is an EXPECT
  // because a gtest ASSERT returns without a value and cannot stand in a function that returns
  // one.
  Read ReadMbox(const fs::path& file, std::string_view bytes) {
    WriteSample(file, bytes);
    Read read;
    std::string error;
    EXPECT_TRUE(ReadMboxFile(
        file, [&](ImportedMessage&& m) { read.messages.push_back(std::move(m)); }, read.problems,
        error))
        << error;
    return read;
  }

  // gtest makes a new fixture for each test, so tests never see each other's files. The cases
  // within one test do share this folder.
  testing::TempDir dir;
};

// Regression: a stale Content-Length refused its message as "cut", and in an mbox every
// message of the file with it; a "From " line the writer left unquoted in a body refused the
// whole mbox as "message 2: not an e-mail message". An mbox is framed by its "From " lines, and
// a message that cannot be read costs only itself.
TEST_F(MailShapesTest, MboxIsFramedByItsFromLinesAndABadMessageCostsOnlyItself) {
  // Its first line starts like a separator, but the line after it is no header, so it must not
  // split the message. The quoted ">From" has to come back with its ">" still there.
  const std::string unquotedBody = "From here on, the plan:\n>From the minutes\nend\n";
  // Here a real header line follows the From line, so the From lines alone would split the
  // message. Only a Content-Length of exactly this size, 54 bytes, which ends where the next
  // separator begins, holds the body together.
  const std::string framedBody = "From b@example.com Mon Jan  1 09:00:00 2024\nFrom: b@x\n";
  struct Case {
    const char* why;
    std::string mbox;
    std::vector<std::string> subjects;
    std::vector<std::string> skipped;  // a part of each reason, in order
    // Left empty where the second message is not the point of the case, or where a skipped one
    // shifts the positions.
    std::string secondRaw;             // the second message's text, when checked
  };
  // The stale lengths miss in both directions: 1879 for a body of 10 bytes, and 3 for one of 12.
  // The message cut at "Subj" is appended outside Mbox(), since Mbox() would add a newline and so
  // end the broken line. The oversized header block has a subject of 1048577 characters, one more
  // than 1 MiB.
  const Case cases[] = {
      {"a Content-Length longer than the body is stale",
       Mbox(
           {"From: a@x\nSubject: one\nContent-Length: 1879\n\nten bytes\n", Message("two", "x\n")}),
       {"one", "two"},
       {},
       ""},
      {"a Content-Length shorter than the body is stale",
       Mbox({Message("one", "x\n"), "From: a@x\nSubject: two\nContent-Length: 3\n\nlonger body\n",
             Message("three", "x\n")}),
       {"one", "two", "three"},
       {},
       "From: a@x\nSubject: two\nContent-Length: 3\n\nlonger body\n"},
      {"a Content-Length that ends at the next From line frames a body with an unquoted one",
       Mbox({Message("one", "x\n"),
             "From: a@x\nSubject: two\nContent-Length: " + std::to_string(framedBody.size()) +
                 "\n\n" + framedBody,
             Message("three", "x\n")}),
       {"one", "two", "three"},
       {},
       "From: a@x\nSubject: two\nContent-Length: " + std::to_string(framedBody.size()) + "\n\n" +
           framedBody},
      {"a From line without a header block after it is part of the body, >From as sent",
       Mbox({Message("one", "x\n"), Message("two", unquotedBody), Message("three", "x\n")}),
       {"one", "two", "three"},
       {},
       Message("two", unquotedBody)},
      {"a message cut inside its header block among whole ones",
       Mbox({Message("one", "x\n"), "From: a@x\nSubject: headers alone\n",
             Message("three", "x\n")}) +
           std::string(kFromLine) + "From: a@x\nSubj",
       {"one", "headers alone", "three"},
       {"message 4: cut"},
       ""},
      {"a first message that is no message",
       Mbox({"\x89PNG\r\n\x1a\nnot a header\n", Message("two", "x\n"), Message("three", "x\n")}),
       {"two", "three"},
       {"message 1: not an e-mail message"},
       ""},
      {"a header block larger than any mail program writes",
       Mbox({Message("one", "x\n"),
             "From: a@x\nSubject: " + std::string((1 << 20) + 1, 'z') + "\n\nx\n",
             Message("three", "x\n")}),
       {"one", "three"},
       {"message 2: its header block holds more than the 1 MiB"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Read read = ReadMbox(dir.path() / "Saved", c.mbox);
    EXPECT_EQ(read.Subjects(), c.subjects);
    // Numbers in the reasons count every message of the file from 1, also the ones that were read:
    // after three good messages the cut one is "message 4".
    const std::vector<std::string> skipped = read.Reasons(true);
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(skipped.size(), c.skipped.size());
    // Searching backwards from position 0 can only match at the start, so this compares a prefix.
    // The rest of the reason may be reworded without touching the cases.
    for (std::size_t i = 0; i < skipped.size(); ++i)
      EXPECT_EQ(skipped[i].rfind(c.skipped[i], 0), 0u) << skipped[i];
    // The comparison of subjects above does not end the test when it fails, so the size is checked
    // again before the second message is touched.
    if (!c.secondRaw.empty() && read.messages.size() > 1) {
      EXPECT_EQ(read.messages[1].rawText, c.secondRaw);
    }
  }
}

// Regression: a message whose multipart body ends before its closing boundary was refused as
// "cut inside a MIME part", though mail programs show it: an Outlook Express message with no
// body at all, a gateway that wrote its closing boundary with one dash, a writer that left it
// out. It is stored as far as it goes, with a note.
TEST_F(MailShapesTest, AMultipartWithoutItsClosingBoundaryIsStoredAsFarAsItGoes) {
  // Ends after the last header line without the blank line; each case adds that itself, so the
  // first one can consist of the header block alone.
  const std::string headers =
      "From: a@x\nSubject: open\nContent-Type: multipart/mixed; boundary=zz\n";
  struct Case {
    const char* why;
    std::string message;
  };
  // A closing boundary is "--zz--". The second case ends in "--zz-", which is therefore no closing
  // one, and the third has none at all.
  const Case cases[] = {
      {"no body after the header block", headers + "\n"},
      {"a closing boundary with one dash", headers + "\n--zz\n\nthe text\n--zz-\n"},
      {"no closing boundary", headers + "\n--zz\nContent-Type: text/plain\n\nthe text\n"},
  };
  // Compared in full, not by its start: a single file reports exactly this text, and an mbox puts
  // "message 2: " before it.
  const std::string note =
      "its multipart body ends before its closing boundary: stored as far as it goes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path file = dir.path() / "open.eml";
    WriteSample(file, c.message);
    std::vector<ImportedMessage> messages;
    std::vector<FileProblem> notes;
    std::string error;
    EXPECT_TRUE(ReadMessageFile(
        file, MailFolder::kInbox, 0, [&](ImportedMessage&& m) { messages.push_back(std::move(m)); },
        error, &notes))
        << error;
    ASSERT_EQ(messages.size(), 1u);
    // Nothing is added to complete the message: the stored text is the file as it was written.
    EXPECT_EQ(messages[0].rawText, c.message);
    ASSERT_EQ(notes.size(), 1u);
    // A note that is not `skipped`, as the message itself was stored.
    EXPECT_FALSE(notes[0].skipped);
    EXPECT_EQ(notes[0].reason, note);

    // Between whole messages of an mbox: stored, and named by its number.
    const Read read = ReadMbox(dir.path() / "Saved",
                               Mbox({Message("one", "x\n"), c.message, Message("three", "x\n")}));
    // The open multipart must not swallow the message after it: the From line ends it although its
    // boundary never came.
    EXPECT_EQ(read.Subjects(), (std::vector<std::string>{"one", "open", "three"}));
    EXPECT_TRUE(read.Reasons(true).empty());
    EXPECT_EQ(read.Reasons(false), std::vector<std::string>{"message 2: " + note});
  }
}

// The status is a hexadecimal bit field: 0001 means read, 0008 deleted, so 0009 is a message both
// read and deleted. The deleted one must not come back to life through an import, and a message
// without the header counts as unread.
TEST_F(MailShapesTest, ThunderbirdStateOfMboxMessagesIsKept) {
  const std::string mbox =
      Mbox({"X-Mozilla-Status: 0001\n" + Message("read", "x\n"),
            "X-Mozilla-Status: 0009\n" + Message("deleted, not yet compacted", "x\n"),
            "X-Mozilla-Status: 0000\n" + Message("unread", "x\n"), Message("no status", "x\n")});
  struct Case {
    const char* why;
    fs::path file;
    // What the folder's name adds to each of its messages, on top of the read flag: the first
    // message in Drafts ends up as kMessageFlagRead | kMessageFlagUnsent, the two others as
    // kMessageFlagUnsent.
    std::uint32_t folderFlags;
  };
  const Case cases[] = {
      {"a folder of received mail", "Local Folders/Inbox", 0},
      {"drafts are never sent, as from a Maildir", "Local Folders/Drafts", kMessageFlagUnsent},
      {"nor is what waits in the outbox", "Local Folders/Unsent Messages", kMessageFlagUnsent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Read read = ReadMbox(dir.path() / c.file, mbox);
    EXPECT_EQ(read.Subjects(), (std::vector<std::string>{"read", "unread", "no status"}));
    // Guards the three indexes below; the comparison of subjects would let the test run on.
    ASSERT_EQ(read.messages.size(), 3u);
    EXPECT_EQ(read.messages[0].flags, kMessageFlagRead | c.folderFlags);
    EXPECT_EQ(read.messages[1].flags, c.folderFlags);
    EXPECT_EQ(read.messages[2].flags, c.folderFlags);
    // Not a failure: told, not counted as skipped.
    EXPECT_TRUE(read.Reasons(true).empty());
    // One note for the whole file with a count, without a message number as the skipped ones have.
    EXPECT_EQ(read.Reasons(false),
              (std::vector<std::string>{"1 message left out: deleted in Thunderbird, waiting for "
                                        "the folder to be compacted"}));
  }
}

// Regression: a message file whose Content-Length header is stale was refused as "cut"; the
// file frames its message.
TEST_F(MailShapesTest, MessageFileIsFramedByTheFileWhateverItsContentLength) {
  const std::string text = "From: a@b\nSubject: stale\nContent-Length: 1879\n\nten bytes\n";
  // Both names go through the same reader: an exported single file, and a Maildir file whose own
  // name carries its state.
  for (const char* name : {"stale.eml", "Maildir/cur/1.a:2,S"}) {
    SCOPED_TRACE(name);
    WriteSample(dir.path() / name, text);
    std::vector<ImportedMessage> messages;
    std::string error;
    ASSERT_TRUE(ReadMessageFile(
        dir.path() / name, MailFolder::kInbox, 0,
        [&](ImportedMessage&& m) { messages.push_back(std::move(m)); }, error))
        << error;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rawText, text);
  }
}

// Regression: Maildirs nested without dots were passed over, a Maildir copied without its empty
// "new" was no Maildir at all, and names starting with a dot were read as messages.
TEST_F(MailShapesTest, MaildirsAsMailProgramsAndCopiesLeaveThem) {
  struct File {
    const char* path;
    MailFolder folder;  // kInbox with `skipped` for those not read
    // False for files that must be passed over silently: they give neither a message nor a
    // problem.
    bool read;
  };
  struct Case {
    const char* why;
    std::vector<File> files;
    // Created in addition to the folders that the files bring along. They let a case say which
    // parts of a Maildir are there but empty; the parts not named are absent.
    std::vector<const char*> emptyFolders;
  };
  // The innermost folder name decides: "Sent/Drafts" gives drafts, not sent mail. A name without a
  // meaning of its own, such as "Archive/2013", falls back to the Inbox.
  const Case cases[] = {
      {"Dovecot LAYOUT=fs: folders nested without dots, an archive by year",
       {{"cur/1.a:2,S", MailFolder::kInbox, true},
        {"Archive/2013/cur/3.c:2,S", MailFolder::kInbox, true},
        {"Sent/cur/2.b:2,S", MailFolder::kSentItems, true},
        {"Sent/Drafts/cur/4.d:2,", MailFolder::kDrafts, true}},
       {"new", "tmp", "Sent/new", "Archive/2013/new"}},
      {"copied without its empty new/ and tmp/", {{"cur/1.a:2,S", MailFolder::kInbox, true}}, {}},
      {"new/ and tmp/ without cur/", {{"new/1.a", MailFolder::kInbox, true}}, {"tmp"}},
      {"Maildir++ beside a nested folder",
       {{"cur/1.a:2,S", MailFolder::kInbox, true},
        {".Trash/cur/2.b:2,S", MailFolder::kDeletedItems, true},
        {"Sent/cur/3.c:2,S", MailFolder::kSentItems, true}},
       {}},
      {"names starting with a dot are not messages",
       {{"cur/1.a:2,S", MailFolder::kInbox, true},
        {"new/.noindex", MailFolder::kInbox, false},
        {"cur/.DS_Store", MailFolder::kInbox, false}},
       {}},
  };
  // Gives every case its own root, Maildir1, Maildir2 and so on, so that the files of one case
  // cannot turn up in the next.
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path maildir = dir.path() / ("Maildir" + std::to_string(++round));
    std::vector<std::string> expected;
    for (const File& file : c.files) {
      // The subject of each sample is its own relative path. That ties a message read back to the
      // file it came from, which the checks below rely on.
      WriteSample(maildir / file.path, file.read ? Message(file.path, "x\n") : "\0\1binary");
      if (file.read)
        expected.push_back(file.path);
    }
    for (const char* empty : c.emptyFolders)
      fs::create_directories(maildir / empty);
    ASSERT_TRUE(IsMaildir(maildir));
    Read read;
    ReadMaildir(
        maildir, [&](ImportedMessage&& m) { read.messages.push_back(std::move(m)); },
        read.problems);
    // The text after the check is evaluated only when it fails, that is, when there is a first
    // problem to show.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().reason;
    std::vector<std::string> subjects = read.Subjects();
    // Both lists are sorted because this test does not fix the order in which the folders are
    // walked.
    std::sort(subjects.begin(), subjects.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(subjects, expected);
    for (const ImportedMessage& message : read.messages) {
      const auto file = std::find_if(c.files.begin(), c.files.end(), [&](const File& f) {
        return Utf8ToUtf16(f.path) == message.subject;
      });
      // Has to stop the test before the iterator is used: a subject that matches no file would
      // leave it at the end.
      ASSERT_NE(file, c.files.end());
      EXPECT_EQ(message.folder, file->folder) << file->path;
    }
  }
  fs::create_directories(dir.path() / "plain" / "new");
  // The counterpart to the case above in which new/ and tmp/ without cur/ are enough.
  EXPECT_FALSE(IsMaildir(dir.path() / "plain")) << "a folder named new/ alone is no Maildir";
}

TEST_F(MailShapesTest, MhFolderGivesItsNumberedMessagesWithTheirSeenState) {
  const fs::path inbox = dir.path() / "Mail" / "inbox";
  WriteSample(inbox / "1", Message("one", "x\n"));
  WriteSample(inbox / "2", Message("two", "x\n"));
  // Tells numeric order from the order of names: by name "10" would come before "2".
  WriteSample(inbox / "10", Message("ten", "x\n"));
  // A leading comma marks a message that MH has removed. The name is no number, so it must not be
  // listed.
  WriteSample(inbox / ",3", Message("deleted in MH", "x\n"));
  // The range 2-9 reaches past the files that exist. Of 1, 2 and 10 only 2 lies in it, so 2 is
  // unread and the others are read; the "cur" line has no effect on the flags.
  WriteSample(inbox / ".mh_sequences", "cur: 2\nunseen: 2-9\n");
  WriteSample(inbox / ".xmhcache", "1\n");
  const fs::path drafts = dir.path() / "Mail" / "drafts";
  WriteSample(drafts / "1", Message("draft", "x\n"));

  struct Case {
    const char* why;
    fs::path folder;
    std::vector<std::string> subjects;
    std::vector<std::uint32_t> flags;
  };
  // Without .mh_sequences nothing tells which messages were seen, and the draft is expected with
  // the unsent flag alone, not as read.
  const Case cases[] = {
      {"by number, the unseen ones unread",
       inbox,
       {"one", "two", "ten"},
       {kMessageFlagRead, 0, kMessageFlagRead}},
      {"without .mh_sequences, known by its numbered messages",
       drafts,
       {"draft"},
       {kMessageFlagUnsent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(IsMhFolder(c.folder));
    Read read;
    // Works in two steps: the listing finds the files with their state, and the reader for Maildir
    // messages then reads them. Both report into the same problem list.
    ReadMaildirMessages(
        ListMhFolder(c.folder, read.problems),
        [&](ImportedMessage&& m) { read.messages.push_back(std::move(m)); }, read.problems);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.Subjects(), c.subjects);
    // Bounded by both lists, since the comparison of subjects does not stop the test when the
    // sizes differ.
    for (std::size_t i = 0; i < read.messages.size() && i < c.flags.size(); ++i)
      EXPECT_EQ(read.messages[i].flags, c.flags[i]) << c.subjects[i];
  }
  // A number as the name is not enough; the content must look like a message too.
  WriteSample(dir.path() / "photos" / "1", "\x89PNG\r\n");
  EXPECT_FALSE(IsMhFolder(dir.path() / "photos")) << "numbered files that are no messages";
  EXPECT_FALSE(IsMhFolder(dir.path() / "Mail")) << "a folder of MH folders";
}

TEST_F(MailShapesTest, AppleMailMessageFileIsItsCountedBytesWithItsFlags) {
  const std::string message = Message("apple", "body\n");
  // Builds the three parts of the file: a line with the byte count, the message, and a property
  // list with the flags. The count is passed as text so that a case can pad it.
  auto emlx = [&](std::string count, int flags) {
    return count + "\n" + message +
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>date-received</key>\n\t<integer>1700000000</integer>\n"
           "\t<key>flags</key>\n\t<integer>" +
           std::to_string(flags) + "</integer>\n</dict>\n</plist>\n";
  };
  // Counts the message alone, without the count line and the property list: 41 bytes here. The
  // case with a count too long appends a "0" to it, which claims 410.
  const std::string size = std::to_string(message.size());
  struct Case {
    const char* why;
    const char* path;
    std::string bytes;
    MailFolder folder;
    std::uint32_t flags;
    const char* refusal;  // a part of the reason, or null when read
  };
  // Bit 0 gives the read flag, while bit 10 must leave no trace in the result. Blanks after the
  // count are accepted, as the partial message shows. The folder comes from the mailbox's name in
  // the path.
  const Case cases[] = {
      {"read, in a mailbox of received mail", "INBOX.mbox/A-B/Data/Messages/1.emlx",
       emlx(size, 0x1 | (1 << 10)), MailFolder::kInbox, kMessageFlagRead, nullptr},
      {"a draft in the Drafts mailbox", "Drafts.mbox/Messages/2.emlx", emlx(size, 0x40),
       MailFolder::kDrafts, kMessageFlagUnsent, nullptr},
      {"a partial message: attachments kept beside it",
       "Sent Messages.mbox/Messages/3.partial.emlx", emlx(size + "   ", 0), MailFolder::kSentItems,
       0, nullptr},
      {"a count longer than the file", "INBOX.mbox/Messages/4.emlx", size + "0\n" + message,
       MailFolder::kInbox, 0, "cut: its first line gives"},
      {"no count", "INBOX.mbox/Messages/5.emlx", message, MailFolder::kInbox, 0,
       "not an Apple Mail message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path file = dir.path() / "Mail" / c.path;
    WriteSample(file, c.bytes);
    std::vector<ImportedMessage> messages;
    std::string error;
    const bool read = ReadEmlxFile(
        file, [&](ImportedMessage&& m) { messages.push_back(std::move(m)); }, error);
    if (c.refusal != nullptr) {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      // A refused file has no message to look at; the checks below are for the files that were
      // read.
      continue;
    }
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(messages.size(), 1u);
    // Exactly the counted bytes: neither the count line before them nor the property list behind
    // them.
    EXPECT_EQ(messages[0].rawText, message);
    EXPECT_EQ(messages[0].subject, u"apple");
    EXPECT_EQ(messages[0].folder, c.folder);
    EXPECT_EQ(messages[0].flags, c.flags);
  }
}

TEST_F(MailShapesTest, AppleMailboxListsItsMessagesButNotThoseOfTheMailboxesInIt) {
  const fs::path inbox = dir.path() / "V10" / "INBOX.mbox";
  // These files are only listed here, never read, so the content need not be a message.
  WriteSample(inbox / "A-1" / "Data" / "2" / "Messages" / "20.emlx", "1\nx");
  WriteSample(inbox / "A-1" / "Data" / "Messages" / "3.partial.emlx", "1\nx");
  WriteSample(inbox / "A-1" / "Data" / "Messages" / ".DS_Store", "x");
  WriteSample(inbox / "A-1" / "Info.plist", "<plist/>");
  // A mailbox inside a mailbox is recognised on its own, and its message 9 must be missing from
  // the list of the outer one, or it would be imported twice.
  WriteSample(inbox / "Work.mbox" / "Messages" / "9.emlx", "1\nx");
  ASSERT_TRUE(IsAppleMailbox(inbox));
  EXPECT_TRUE(IsAppleMailbox(inbox / "Work.mbox"));
  EXPECT_FALSE(IsAppleMailbox(inbox / "A-1")) << "not named NAME.mbox";
  // The name has the right ending, but inside is an mbox file instead of single messages.
  WriteSample(dir.path() / "Export.mbox" / "mbox", "From a@b Mon Jan  1 09:00:00 2024\n");
  EXPECT_FALSE(IsAppleMailbox(dir.path() / "Export.mbox")) << "an exported bundle";
  std::vector<FileProblem> problems;
  std::vector<fs::path> files;
  for (const MaildirMessage& message : ListAppleMailbox(inbox, problems))
    files.push_back(message.file);
  // Compared without sorting, so the order is part of what is checked. The partial message is
  // listed, while .DS_Store and Info.plist are not.
  EXPECT_EQ(files, (std::vector<fs::path>{inbox / "A-1" / "Data" / "2" / "Messages" / "20.emlx",
                                          inbox / "A-1" / "Data" / "Messages" / "3.partial.emlx"}));
  EXPECT_TRUE(problems.empty());
}

TEST(LooksLikeMessageFileTest, AHeaderBlockOfADeliveredMessageMakesAMessageFile) {
  struct Case {
    const char* why;
    std::string bytes;
    bool message;
  };
  // A From, Return-Path or Message-ID line among proper headers is enough in these samples, and
  // the block may end with the file. The binary sample is given its length, 14, because a plain
  // literal would end at its first NUL.
  const Case cases[] = {
      {"delivered mail", "Return-Path: <a@b>\nReceived: from x\n\tby y\nSubject: s\n\nbody\n",
       true},
      {"CR LF lines", "From: a@b\r\nSubject: s\r\n\r\nbody\r\n", true},
      {"header lines alone", "Message-ID: <1@b>\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n", true},
      {"a note with a colon", "Note: buy milk\nand bread\n", false},
      {"headers that no delivered message needs", "Subject: hi\nX-Tag: 1\n\nbody\n", false},
      {"an mbox", "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\n\nx\n", false},
      {"a name with a blank", "From a@b: x\n\n", false},
      {"binary", std::string("\0\0\0\1From: a@b\n", 14), false},
      {"empty", "", false},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The bare number as a name gives no hint, so the answer has to come from the content.
    WriteSample(dir.path() / "1", c.bytes);
    EXPECT_EQ(LooksLikeMessageFile(dir.path() / "1"), c.message);
  }
}

}  // namespace
}  // namespace kovra::import
