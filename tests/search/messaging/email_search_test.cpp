#include "search/messaging/email_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "match/case_policy.h"
#include "match/text_match.h"
#include "options/search_options.h"
#include "platform/message_store.h"
#include "search/messaging/raw_text.h"
#include "tests/search/messaging/messaging_fixture.h"

namespace kovra::testing {
namespace {

using messaging::FolderKind;

// Reads no further than emailResultCount, since records past it may be left from an earlier run.
// The order is that of the table, which the tests compare too.
std::vector<std::u16string> HitSubjects() {
  std::vector<std::u16string> subjects;
  for (std::int32_t i = 0; i < emailResultCount; ++i)
    subjects.push_back(emailResults[i].subject);
  return subjects;
}

// "corp" stands only in the To line and "budget" only in the body. "Subject" comes after the
// bracket that ends the recipients and before the blank line that ends the headers, so neither
// recipients nor content may hold it.
const char kRawText[] =
    "From: Ann <ann@example.com>\r\n"
    "To: Bob <bob@corp.example>\r\n"
    "Subject: Plans\r\n"
    "\r\n"
    "The budget is final.\r\n";

// Flags of 0 leave MSGFLAG_UNSENT clear, so the delivery time counts for the date limit. Tests
// that need a variant copy this message and change the properties they are about.
TestMessage PlansMessage() {
  TestMessage message;
  message.subject = u"Plans";
  message.senderAddress = u"ann@example.com";
  message.deliveryTime = UniversalTime(2008, 3, 15, 20);
  message.flags = 0;
  message.rawText = kRawText;
  return message;
}

using EmailSearchTest = MessagingSearchTest;

TEST_F(EmailSearchTest, SearchesEveryStoreButSmsInStoreThenFolderOrder) {
  const std::int64_t work = Store(u"Work");
  const std::int64_t sms = Store(u"SMS");
  const std::int64_t lowerSms = Store(u"sms");  // only the exact name is the SMS store
  // Listed in the reverse of the order expected below, and filled store by store within each
  // folder, so that neither the order of adding nor a walk by folder first gives the expected
  // hits.
  const std::pair<FolderKind, const char16_t*> folders[] = {{FolderKind::kDeletedItems, u"Deleted"},
                                                            {FolderKind::kSentItems, u"Sent"},
                                                            {FolderKind::kDrafts, u"Drafts"},
                                                            {FolderKind::kOutbox, u"Outbox"},
                                                            {FolderKind::kInbox, u"Inbox"}};
  for (auto [folder, name] : folders) {
    for (auto [store, prefix] : {std::pair{work, u"work "}, std::pair{sms, u"sms-store "},
                                 std::pair{lowerSms, u"lower "}}) {
      TestMessage message;
      message.subject = std::u16string(prefix) + name + u" match";
      Add(store, folder, message);
    }
  }
  RunEmail(u"match");
  EXPECT_EQ(HitSubjects(),
            (std::vector<std::u16string>{
                u"work Inbox match", u"work Outbox match", u"work Drafts match", u"work Sent match",
                u"work Deleted match", u"lower Inbox match", u"lower Outbox match",
                u"lower Drafts match", u"lower Sent match", u"lower Deleted match"}));
}

TEST_F(EmailSearchTest, TriesTheFieldsTheOptionsChooseWithTheCasePolicy) {
  struct Case {
    const char* name;
    int sender, recipients, subject, content;
    std::int32_t matchCase;
    const char16_t* query;
    bool hit;
  };
  // The four numbers after the name switch sender, recipients, subject and content; the fifth is
  // match case. "ANN@" and "budget" are also queried with their own field off and the other fields
  // on, which must miss.
  const Case cases[] = {
      {"capital query finds small sender", 1, 0, 0, 0, 0, u"ANN@", true},
      {"match case keeps them apart", 1, 0, 0, 0, 1, u"ANN@", false},
      {"match case, same case", 1, 0, 0, 0, 1, u"ann@", true},
      {"sender off", 0, 1, 1, 0, 0, u"ANN@", false},
      {"recipients", 0, 1, 0, 0, 0, u"corp", true},
      {"recipients end at the first bracket", 0, 1, 0, 0, 0, u"Subject", false},
      {"subject", 0, 0, 1, 0, 0, u"plans", true},
      {"content off by default", 1, 1, 1, 0, 0, u"budget", false},
      {"content", 0, 0, 0, 1, 0, u"BUDGET", true},
      {"content is not the header block", 0, 0, 0, 1, 0, u"Subject", false},
      {"nothing tried", 0, 0, 0, 0, 0, u"ann", false},
  };
  Add(Store(u"Mail"), FolderKind::kInbox, PlansMessage());
  CloseWriter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    searchOptions.emailSender = c.sender;
    searchOptions.emailRecipients = c.recipients;
    searchOptions.emailSubject = c.subject;
    searchOptions.emailContent = c.content;
    searchRequest.matchCase = c.matchCase;
    RunEmail(c.query);
    EXPECT_EQ(emailResultCount, c.hit ? 1 : 0);
  }
}

// The recipients are tested in the raw text's bytes, as far as ExtractRecipients copies them
// out, folded byte by byte as the units they stand for.
TEST_F(EmailSearchTest, TheRecipientsAreTestedAsFarAsTheyAreCopiedOut) {
  // 499 characters are copied out: after "To:", a blank and 494 of 'a' end at "bcde", whose
  // 'f' is the 500th.
  const std::string longTo = "To: " + std::string(494, 'a') + "bcdef <x@y>\r\n\r\nbody\r\n";
  const std::int64_t store = Store(u"Mail");
  TestMessage message;
  message.subject = u"long";
  message.rawText = longTo;
  Add(store, FolderKind::kInbox, message);
  message.subject = u"latin";
  message.rawText = "Reply-To: Zo\xEB <zo\xEB@corp>\r\n\r\n";
  Add(store, FolderKind::kInbox, message);
  CloseWriter();
  searchOptions.emailSender = 0;
  searchOptions.emailSubject = 0;
  searchOptions.emailRecipients = 1;

  struct Case {
    const char16_t* query;
    std::int32_t matchCase;
    std::vector<std::u16string> hits;
  };
  const Case cases[] = {
      {u"ABCDE", 0, {u"long"}},
      {u"abcdef", 0, {}},
      {u"AAAB", 1, {}},
      {u"aaab", 1, {u"long"}},
      {u"ZO\xFFEB <", 0, {u"latin"}},
      {u"zO\xFFEB", 1, {}},
      {u"zo\xFFEB@", 1, {u"latin"}},
      {u"Zo\xEB", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query, c.query + std::char_traits<char16_t>::length(c.query)));
    searchRequest.matchCase = c.matchCase;
    RunEmail(c.query);
    EXPECT_EQ(HitSubjects(), c.hits);
  }
}

// The raw text ends at its first zero byte, which the search looks for only as far as its
// tests need: whatever the place of a zero byte, in the header block, in the recipients, in the
// line the content begins with or in the content, the search must answer as if it had cut the
// text there first. The answer expected is made that way, from the functions that cut the
// recipients and the content out of a text.
TEST_F(EmailSearchTest, AZeroByteAnywhereEndsTheTextAsIfItWereCutThere) {
  const std::string shapes[] = {
      "From: a\r\nTo: Zq <zq@x>\r\nSubject: s\r\n\r\nfirst zq line\r\nzq again\r\n",
      "To: zq without a bracket\nX: y\n\nzqzq\n",
      "Received: x\r\n continued zq\r\nno colon here, so content zq\r\nmore\r\n",
      "Subject: only a header zq",
      "Subject: s\n\nzq without a last line break",
      "To: Ann <ann@x>\r\n\r\nline one\r\nsecond zq line\r\n",
  };
  const char16_t* queries[] = {u"zq",         u"ZQ <", u"ZQ A",     u"ZQZ",
                               u"CONTENT ZQ", u"@X>",  u"SECOND ZQ"};
  struct Message {
    std::string raw;
    std::u16string name;
  };
  std::vector<Message> messages;
  const std::int64_t store = Store(u"Mail");
  for (std::size_t shape = 0; shape < std::size(shapes); ++shape) {
    for (std::size_t zeroAt = 0; zeroAt <= shapes[shape].size(); ++zeroAt) {
      std::string raw = shapes[shape];
      if (zeroAt < raw.size())
        raw[zeroAt] = '\0';
      const std::string name = std::to_string(shape) + "/" + std::to_string(zeroAt);
      messages.push_back({raw, std::u16string(name.begin(), name.end())});
      TestMessage message;
      message.subject = messages.back().name;
      message.rawText = raw;
      Add(store, FolderKind::kInbox, message);
    }
  }
  CloseWriter();

  auto foundInUnits = [](std::string_view bytes, const std::u16string& foldedQuery) {
    std::u16string units;
    for (char byte : bytes)
      units.push_back(UnitOfRawByte(byte));
    FoldForComparison(units.data());
    return FindText(units.c_str(), foldedQuery.c_str()) == 0;
  };
  searchOptions.emailSender = 0;
  searchOptions.emailSubject = 0;
  for (const bool content : {false, true}) {
    searchOptions.emailRecipients = content ? 0 : 1;
    searchOptions.emailContent = content ? 1 : 0;
    for (const char16_t* query : queries) {
      std::u16string folded = query;
      FoldForComparison(folded.data());
      std::vector<std::u16string> expected;
      for (const Message& message : messages) {
        const std::string_view text(message.raw.c_str());
        bool hit = false;
        if (content) {
          hit = foundInUnits(SkipHeaderBlock(text), folded);
        } else {
          char16_t recipients[kRecipientsUnits] = {};
          ExtractRecipients(text, recipients, std::size(recipients));
          FoldForComparison(recipients);
          hit = FindText(recipients, folded.c_str()) == 0;
        }
        if (hit)
          expected.push_back(message.name);
      }
      SCOPED_TRACE(::testing::Message() << (content ? "content, " : "recipients, ")
                                        << std::string(folded.begin(), folded.end()));
      ASSERT_LT(expected.size(), static_cast<std::size_t>(kEmailResultCapacity));
      RunEmail(query);
      EXPECT_EQ(HitSubjects(), expected);
    }
  }
}

TEST_F(EmailSearchTest, DateLimitComparesTheLocalDayOfDelivery) {
  // Delivered 2008-03-15 20:00 UTC: 2008-03-16 05:00 in the test's time zone.
  struct Case {
    const char* name;
    std::int32_t limit, mode;
    SystemTime day;
    bool hit;
  };
  // The local day is 16 March, the universal day 15 March. "Before" includes the limit day and
  // "after" excludes it, so a limit of 16 passes only "before" and a limit of 15 only "after";
  // comparing by universal day would turn both answers for 15 around. Unknown values refuse the
  // message, though it was delivered before 2009.
  const Case cases[] = {
      {"no limit", 0, kDateLimitBefore, Day(2000, 1, 1), true},
      {"before, the limit day itself", 1, kDateLimitBefore, Day(2008, 3, 16), true},
      {"after, the limit day itself", 1, kDateLimitAfter, Day(2008, 3, 16), false},
      {"after the universal day", 1, kDateLimitAfter, Day(2008, 3, 15), true},
      {"before the universal day", 1, kDateLimitBefore, Day(2008, 3, 15), false},
      {"after a day never set", 1, kDateLimitAfter, SystemTime{}, true},
      {"unknown limit value", 2, kDateLimitBefore, Day(2009, 1, 1), false},
      {"unknown mode value", 1, 2, Day(2009, 1, 1), false},
  };
  Add(Store(u"Mail"), FolderKind::kInbox, PlansMessage());
  CloseWriter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    searchOptions.emailDateLimit = c.limit;
    searchOptions.emailDateMode = static_cast<DateLimitMode>(c.mode);
    searchOptions.emailDate = c.day;
    RunEmail(u"plans");
    EXPECT_EQ(emailResultCount, c.hit ? 1 : 0);
  }
}

TEST_F(EmailSearchTest, AMessageWithoutADayPassesNoActiveDateLimit) {
  const std::int64_t mail = Store(u"Mail");
  TestMessage unsent = PlansMessage();
  unsent.subject = u"unsent plans";
  // The message keeps its delivery time; the unsent flag alone must take its day away.
  unsent.flags = MSGFLAG_UNSENT | 0x1;
  Add(mail, FolderKind::kDrafts, unsent);
  TestMessage undated = PlansMessage();
  undated.subject = u"undated plans";
  undated.deliveryTime.reset();
  Add(mail, FolderKind::kInbox, undated);
  CloseWriter();

  RunEmail(u"plans");
  EXPECT_EQ(emailResultCount, 2) << "without a limit both are hits";
  for (int mode : {kDateLimitBefore, kDateLimitAfter}) {
    SCOPED_TRACE(mode);
    searchOptions.emailDateLimit = 1;
    searchOptions.emailDateMode = static_cast<DateLimitMode>(mode);
    // Limits so wide that a day of 2008 would pass either one, so only the lack of a day can
    // refuse the two messages.
    searchOptions.emailDate = mode == kDateLimitBefore ? Day(2100, 1, 1) : Day(1700, 1, 1);
    RunEmail(u"plans");
    EXPECT_EQ(emailResultCount, 0);
  }
}

TEST_F(EmailSearchTest, TestsTheFirst10240BytesOfTheRawTextOnly) {
  const std::string head = "Subject: long\r\n\r\n";
  // Overwrites six filler bytes, so the needle moves while the length stays total; total must be
  // at least the size of head, or the subtraction wraps around.
  auto rawWithNeedleAt = [&](std::size_t offset, std::size_t total) {
    std::string raw = head + std::string(total - head.size(), 'x');
    raw.replace(offset, 6, "needle");
    return raw;
  };
  const std::int64_t mail = Store(u"Mail");
  struct Case {
    const char16_t* subject;
    std::size_t offset, total;
    bool hit;
  };
  // With the limit at 10240 the first needle fills bytes 10233 to 10238, inside the part that is
  // tested, and the second begins just past it. The four-megabyte case must stay a miss however
  // long the text is.
  const Case cases[] = {
      {u"ends at byte 10239", kEmailRawTextUnits - 1 - 6, 20000, true},
      {u"starts at byte 10240", kEmailRawTextUnits, 20000, false},
      {u"end of four megabytes", 4'000'000 - 6, 4'000'000, false},
      {u"in a short body", 100, 200, true},
  };
  for (const Case& c : cases) {
    TestMessage message;
    message.subject = c.subject;
    message.rawText = rawWithNeedleAt(c.offset, c.total);
    Add(mail, FolderKind::kInbox, message);
  }
  TestMessage empty;
  empty.subject = u"zero bytes";
  empty.rawText = "";
  Add(mail, FolderKind::kInbox, empty);
  searchOptions.emailContent = 1;
  RunEmail(u"needle");
  std::vector<std::u16string> expected;
  for (const Case& c : cases) {
    if (c.hit)
      expected.push_back(c.subject);
  }
  EXPECT_EQ(HitSubjects(), expected);
}

// The content is searched in the bytes as read, from reads of 1024 bytes that the store answers
// from a block read ahead: a hit must be found across the edges of the reads and near the
// content's start, in either case when case is folded, and a byte must stand for its unit (0xE9
// for 0xFFE9, never for U+00E9).
TEST_F(EmailSearchTest, FindsTheContentInItsBytesAcrossTheEdgesOfReads) {
  const std::string head = "Subject: x\r\n\r\n";
  struct Stored {
    const char16_t* subject;
    std::size_t offset;
    const char* needle;
  };
  // Offsets count from the start of the raw text. At 1022 "zq" ends the first 1024 bytes and "xj"
  // starts the next; 9 * 1024 - 2 = 9214 does the same at the ninth edge. The head is 14 bytes, so
  // the third needle fills content bytes 62 to 65.
  const Stored stored[] = {
      {u"across the first read's end", 1022, "zqxj"},
      {u"across the ninth read's end", 9 * 1024 - 2, "ZqXj"},
      {u"near the content's start", head.size() + 62, "zqxj"},
      {u"a Latin-1 byte", 3000, "caf\xE9"},
  };
  const std::int64_t mail = Store(u"Mail");
  for (const Stored& m : stored) {
    TestMessage message;
    message.subject = m.subject;
    std::string raw = head + std::string(12000, 'x');
    raw.replace(m.offset, std::strlen(m.needle), m.needle);
    message.rawText = raw;
    Add(mail, FolderKind::kInbox, message);
  }
  CloseWriter();

  struct Case {
    const char16_t* query;
    std::int32_t matchCase;
    std::vector<std::u16string> hits;
  };
  // The byte 0xE9 taken as a signed char is -23, which widens to the unit 0xFFE9, so a query with
  // U+00E9 finds nothing. With match case on, "zqxj" misses the "ZqXj" stored at the ninth edge.
  const Case cases[] = {
      {u"ZQXJ",
       0,
       {u"across the first read's end", u"across the ninth read's end",
        u"near the content's start"}},
      {u"zqxj", 1, {u"across the first read's end", u"near the content's start"}},
      {u"caf\u00E9", 0, {}},
      {u"CAF\uFFE9", 0, {u"a Latin-1 byte"}},
      {u"caf\uFFE9", 1, {u"a Latin-1 byte"}},
      {u"CAF\uFFE9", 1, {}},
  };
  searchOptions.emailContent = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "query " << Utf16ToUtf8(c.query) << ", match case " << c.matchCase);
    searchRequest.matchCase = c.matchCase;
    RunEmail(c.query);
    EXPECT_EQ(HitSubjects(), c.hits);
  }
}

TEST_F(EmailSearchTest, RecordKeepsTheFieldsAsReadCutToFit) {
  // Ten units and ninety make 100; the record keeps the first 79.
  const std::u16string subject = u"Quarterly " + std::u16string(90, u'r');
  TestMessage message;
  message.subject = subject;
  message.senderAddress = u"Ann@Example.com";
  message.rawText = "8-bit \xe9\xff bytes";
  Add(Store(u"Mail"), FolderKind::kInbox, message);
  // RunEmail returns the query as the search leaves it, which shows that the folding is done in
  // the query's own buffer.
  EXPECT_EQ(RunEmail(u"quarterly"), u"QUARTERLY") << "the query is left folded";
  ASSERT_EQ(emailResultCount, 1);
  EXPECT_EQ(std::u16string(emailResults[0].subject), subject.substr(0, 79));
  EXPECT_EQ(std::u16string(emailResults[0].sender), u"Ann@Example.com");
  EXPECT_EQ(emailResults[0].detailText[0], 0);
}

TEST_F(EmailSearchTest, AFullTableTakesNoFurtherHits) {
  const std::int64_t first = Store(u"First");
  const std::int64_t second = Store(u"Second");
  for (int i = 0; i < 150; ++i) {
    TestMessage message;
    message.subject = u"inbox " + Utf8ToUtf16(std::to_string(i));
    Add(first, FolderKind::kInbox, message);
  }
  // The inbox gives hits 0 to 149 and the drafts of the same store 150 to 199, so the last slot
  // holds "drafts 49". The rest of these drafts and the whole second store find no room.
  for (int i = 0; i < 100; ++i) {
    TestMessage message;
    message.subject = u"drafts " + Utf8ToUtf16(std::to_string(i));
    Add(first, FolderKind::kDrafts, message);
    Add(second, FolderKind::kInbox, message);
  }
  // Each subject has a blank before its number, so this query matches all 350 messages.
  RunEmail(u" ");
  ASSERT_EQ(emailResultCount, kEmailResultCapacity);
  EXPECT_EQ(std::u16string(emailResults[199].subject), u"drafts 49");
}

TEST_F(EmailSearchTest, MissingPropertiesAndStoresGiveFewerHitsNeverAFault) {
  const std::int64_t mail = Store(u"Mail");
  Add(mail, FolderKind::kInbox, TestMessage{});
  Add(mail, FolderKind::kInbox, PlansMessage());
  searchOptions.emailContent = 1;
  RunEmail(u"plans");
  EXPECT_EQ(emailResultCount, 1) << "a message without any property is no hit";
  RunEmail(u"");
  EXPECT_EQ(emailResultCount, 2) << "an empty query is found in empty texts too";

  std::filesystem::remove(databaseFile());
  RunEmail(u"plans");
  EXPECT_EQ(emailResultCount, 0) << "no store";
  // The temporary stream is destroyed at the end of the statement, which writes and closes the
  // file before the search opens it.
  std::ofstream(databaseFile(), std::ios::binary) << std::string(8192, '\x7f');
  RunEmail(u"plans");
  EXPECT_EQ(emailResultCount, 0) << "a damaged store";
}

// The store hands out each message's texts in the memory the message before it used, and the
// search reads them into values it keeps from message to message: a shorter or absent text, or
// one that is not ASCII after one that is, must never show what an earlier message left, and
// fields are tested each on its own, never joined.
TEST_F(EmailSearchTest, EachMessageIsTestedOnItsOwnTextsWhateverTheOneBeforeHeld) {
  // 70 units, so it fits in a record whole, and longer than each later subject, so what it leaves
  // in reused memory would show behind them.
  const std::u16string longSubject = u"Caf\u00e9 d\u00e9j\u00e0 " + std::u16string(60, u'x');
  auto mail = [](std::optional<std::u16string> subject, std::optional<std::u16string> sender,
                 std::optional<std::string> rawText) {
    TestMessage message;
    message.subject = std::move(subject);
    message.senderAddress = std::move(sender);
    message.rawText = std::move(rawText);
    return message;
  };
  const std::int64_t store = Store(u"Mail");
  // The order matters: after the longest texts come no texts at all, then short ones, then a
  // subject without sender or raw text.
  for (const TestMessage& message :
       {mail(longSubject, u"\u00c9lodie@example.fr", "Subject: x\r\n\r\nzqxj in the body"),
        TestMessage{}, mail(u"Tea", u"b@c", "Subject: y\r\n\r\nnothing"),
        mail(u"caf\u00c9", std::nullopt, std::nullopt)}) {
    Add(store, FolderKind::kInbox, message);
  }
  CloseWriter();
  searchOptions.emailContent = 1;

  struct Case {
    const char* why;
    const char16_t* query;
    std::int32_t matchCase;
    std::vector<std::u16string> hits;
  };
  const Case cases[] = {
      {"the long subject's tail is its own", u"xxxx", 0, {longSubject}},
      {"a short subject after a long one", u"ea", 0, {u"Tea"}},
      {"not ASCII, folded", u"CAF\u00c9", 0, {longSubject, u"caf\u00c9"}},
      {"not ASCII, match case", u"caf\u00c9", 1, {u"caf\u00c9"}},
      {"not ASCII, match case, other case", u"Caf\u00c9", 1, {}},
      {"sender not ASCII, folded", u"\u00e9lodie", 0, {longSubject}},
      {"sender not ASCII, match case", u"\u00e9lodie", 1, {}},
      {"content of the first only", u"zqxj", 0, {longSubject}},
      {"sender and subject are not joined", u"b@cTea", 0, {}},
      {"subject and content are not joined", u"TeaNothing", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    searchRequest.matchCase = c.matchCase;
    RunEmail(c.query);
    EXPECT_EQ(HitSubjects(), c.hits);
  }

  searchRequest.matchCase = 1;
  // An empty query hits even the message without properties, so all four records can be compared,
  // with absent texts expected as empty ones.
  RunEmail(u"");
  ASSERT_EQ(emailResultCount, 4);
  const std::u16string senders[] = {u"\u00c9lodie@example.fr", u"", u"b@c", u""};
  const std::u16string subjects[] = {longSubject.substr(0, 79), u"", u"Tea", u"caf\u00c9"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::u16string(emailResults[i].sender), senders[i]);
    EXPECT_EQ(std::u16string(emailResults[i].subject), subjects[i]);
  }
}

class RecordingViewer : public MessageViewer {
 public:
  void ShowMessage(const DisplayedMessage& message) override {
    subjects.push_back(message.subject);
  }
  std::vector<std::u16string> subjects;
};

TEST_F(EmailSearchTest, AHitsEntryIdOpensItsMessage) {
  const std::int64_t mail = Store(u"Mail");
  // A second message in another folder, so that an id which merely opens the first message of the
  // store fails the test.
  TestMessage other = PlansMessage();
  other.subject = u"other";
  Add(mail, FolderKind::kInbox, other);
  Add(mail, FolderKind::kSentItems, PlansMessage());
  RunEmail(u"plans");
  ASSERT_EQ(emailResultCount, 1);
  RecordingViewer viewer;
  // The viewer is a local object, so it is uninstalled before the test ends; EXPECT_TRUE does not
  // leave the test on failure, so that line is reached.
  InstallMessageViewer(&viewer);
  EXPECT_TRUE(MailDisplayMessage(emailResults[0].entryId.bytes, emailResults[0].entryId.byteCount));
  InstallMessageViewer(nullptr);
  EXPECT_EQ(viewer.subjects, std::vector<std::u16string>{u"Plans"});
}

}  // namespace
}  // namespace kovra::testing
