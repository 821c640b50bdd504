/*
 * Checks the text message search through its global results, smsResultCount and smsResults: which
 * store and folders it walks, what it compares, how it folds and cuts texts, and when it stops.
 * Each test fills stores, sets searchOptions and searchRequest, and calls RunSms, whose first call
 * ends the writing. Options set in a test last until it changes them, while each search starts its
 * results afresh, so one stored set serves a whole table of cases.
 */
#include "search/messaging/sms_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search_request.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "tests/search/messaging/messaging_fixture.h"

namespace kovra::testing {
namespace {

using messaging::FolderKind;

// By default the message is delivered at 20:00 UTC on 15 March 2008, which is 05:00 on 16 March in
// the test zone, so the universal and the local day differ. Passing nullopt stores no delivery
// time.
TestMessage TextMessage(std::u16string name, std::u16string address, std::u16string text,
                        std::optional<FileTime> delivered = UniversalTime(2008, 3, 15, 20)) {
  TestMessage message;
  message.senderName = std::move(name);
  message.senderAddress = std::move(address);
  message.subject = std::move(text);
  message.deliveryTime = delivered;
  return message;
}

using SmsSearchTest = MessagingSearchTest;

TEST_F(SmsSearchTest, OnlyTheStoreNamedSmsIsSearched) {
  const std::int64_t mail = Store(u"Mail");
  // The store name is compared with its case: sms is passed over just as Mail is, though both hold
  // a message that would match.
  const std::int64_t lower = Store(u"sms");
  Add(mail, FolderKind::kInbox, TextMessage(u"Ann", u"+15550100", u"hello"));
  Add(lower, FolderKind::kInbox, TextMessage(u"Ann", u"+15550100", u"hello"));
  RunSms(u"ann");
  EXPECT_EQ(smsResultCount, 0);
}

TEST_F(SmsSearchTest, WalksTheFiveFoldersInOrderAndShowsLocalTime) {
  const std::int64_t sms = Store(u"SMS");
  // Messages are stored in the reverse of the expected order, so the order of the results can come
  // only from the walk over the folders.
  const std::pair<FolderKind, const char16_t*> folders[] = {{FolderKind::kDeletedItems, u"Deleted"},
                                                            {FolderKind::kSentItems, u"Sent"},
                                                            {FolderKind::kDrafts, u"Drafts"},
                                                            {FolderKind::kOutbox, u"Outbox"},
                                                            {FolderKind::kInbox, u"Inbox"}};
  for (auto [folder, name] : folders)
    Add(sms, folder, TextMessage(name, u"1", u"x"));
  // Matching case keeps the names as stored, and the empty query below matches every message.
  searchRequest.matchCase = 1;
  RunSms(u"");
  std::vector<std::u16string> names;
  for (std::int32_t i = 0; i < smsResultCount; ++i)
    names.push_back(smsResults[i].name);
  EXPECT_EQ(names,
            (std::vector<std::u16string>{u"Inbox", u"Outbox", u"Drafts", u"Sent", u"Deleted"}));
  // 2008-03-15 20:00:00 UTC in Tokyo.
  EXPECT_EQ(std::u16string(smsResults[0].timeText), u"3/16/2008  5:0:0");
  EXPECT_EQ(smsResults[0].detailText[0], 0);
}

TEST_F(SmsSearchTest, NameIsKeptInCapitalsOnlyWhenTheSenderWasComparedFolded) {
  struct Case {
    const char* name;
    std::int32_t matchCase, sender, content;
    const char16_t* query;
    const char16_t* shownName;  // null: no hit
  };
  // Folding changes the name itself, and the sender is tried before the text. So lunch, found in
  // the text, still shows ANN LEE, while with the sender option off the name is not folded and
  // stays Ann Lee.
  const Case cases[] = {
      {"folded sender", 0, 1, 0, u"ann", u"ANN LEE"},
      {"folded sender, matched by text", 0, 1, 1, u"lunch", u"ANN LEE"},
      {"match case", 1, 1, 0, u"Ann", u"Ann Lee"},
      {"match case misses", 1, 1, 0, u"ann", nullptr},
      {"sender not tried", 0, 0, 1, u"LUNCH", u"Ann Lee"},
      {"sender not tried, name not searched", 0, 0, 1, u"ann", nullptr},
  };
  Add(Store(u"SMS"), FolderKind::kInbox, TextMessage(u"Ann Lee", u"+1 555 0100", u"Lunch?"));
  CloseWriter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    searchRequest.matchCase = c.matchCase;
    searchOptions.smsSender = c.sender;
    searchOptions.smsContent = c.content;
    RunSms(c.query);
    ASSERT_EQ(smsResultCount, c.shownName != nullptr ? 1 : 0);
    if (c.shownName != nullptr) {
      EXPECT_EQ(std::u16string(smsResults[0].name), c.shownName);
    }
  }
}

TEST_F(SmsSearchTest, ANumberIsFoundByItsDigitsAndShownWithoutPunctuation) {
  struct Case {
    const char16_t* query;
    bool hit;
  };
  // The searched form has no hyphen, as 5551234567 hits, but the shown number drops only spaces
  // and parentheses: +1 (555) 123-4567 becomes +1555123-4567. The query is not stripped, so (555)
  // finds nothing.
  const Case cases[] = {
      {u"5551234567", true}, {u"1555", true}, {u"555-123", false}, {u"(555)", false}};
  Add(Store(u"SMS"), FolderKind::kInbox, TextMessage(u"", u"+1 (555) 123-4567", u"hi"));
  CloseWriter();
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.query));
    RunSms(c.query);
    ASSERT_EQ(smsResultCount, c.hit ? 1 : 0);
    if (c.hit) {
      EXPECT_EQ(std::u16string(smsResults[0].number), u"+1555123-4567");
    }
  }
}

TEST_F(SmsSearchTest, DateLimitOnTheLocalDayAndAMatchingSenderDecides) {
  // Delivered 2008-03-15 20:00 UTC: 2008-03-16 05:00 in the test's time zone.
  struct Case {
    const char* name;
    const char16_t* query;
    std::int32_t mode;
    SystemTime day;
    bool hit;
  };
  // Before includes the limit day and after excludes it. With a limit of 15 March, after hits
  // because the local day is the 16th; the universal day, the 15th, would miss.
  const Case cases[] = {
      {"before, the limit day itself", u"ann", kDateLimitBefore, Day(2008, 3, 16), true},
      {"after, the limit day itself", u"ann", kDateLimitAfter, Day(2008, 3, 16), false},
      {"after the universal day", u"ann", kDateLimitAfter, Day(2008, 3, 15), true},
      {"text matches, day fails", u"lunch", kDateLimitAfter, Day(2008, 3, 16), false},
      // The sender matches and fails the limit, so the matching text is never tried.
      {"sender fails the limit first", u"a", kDateLimitAfter, Day(2008, 3, 16), false},
  };
  Add(Store(u"SMS"), FolderKind::kInbox, TextMessage(u"Ann", u"+15550100", u"a lunch"));
  CloseWriter();
  searchOptions.smsContent = 1;
  searchOptions.smsDateLimit = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    searchOptions.smsDateMode = static_cast<DateLimitMode>(c.mode);
    searchOptions.smsDate = c.day;
    RunSms(c.query);
    EXPECT_EQ(smsResultCount, c.hit ? 1 : 0);
  }
}

TEST_F(SmsSearchTest, EachMessageStartsFromEmptyValuesCutToTheirWidths) {
  const std::int64_t sms = Store(u"SMS");
  // These 60 and 50 characters exceed what a result keeps, so the checks below expect 39 and 19.
  Add(sms, FolderKind::kInbox,
      TextMessage(std::u16string(60, u'n'), std::u16string(50, u'7'), u"first"));
  TestMessage bare;
  bare.subject = u"second";
  Add(sms, FolderKind::kInbox, bare);
  // The word beyond starts at offset 511, just outside the tested text, while within fills offsets
  // 505 to 510 and so ends on the last tested character.
  Add(sms, FolderKind::kInbox,
      TextMessage(u"Long", u"1", std::u16string(511, u'.') + u"beyond", std::nullopt));
  Add(sms, FolderKind::kInbox, TextMessage(u"Late", u"1", std::u16string(505, u'.') + u"within"));
  searchOptions.smsContent = 1;
  searchRequest.matchCase = 1;

  RunSms(u"first");
  ASSERT_EQ(smsResultCount, 1);
  EXPECT_EQ(std::u16string(smsResults[0].name), std::u16string(39, u'n'));
  EXPECT_EQ(std::u16string(smsResults[0].number), std::u16string(19, u'7'));

  RunSms(u"second");
  ASSERT_EQ(smsResultCount, 1);
  EXPECT_EQ(smsResults[0].name[0], 0) << "no name, whatever came before";
  EXPECT_EQ(smsResults[0].number[0], 0);
  EXPECT_EQ(smsResults[0].timeText[0], 0) << "no delivery time";

  RunSms(u"beyond");
  EXPECT_EQ(smsResultCount, 0) << "the text is tested on its first 511 characters";
  RunSms(u"within");
  EXPECT_EQ(smsResultCount, 1);

  // Without a delivery time there is no day to pass a limit with.
  searchOptions.smsDateLimit = 1;
  // The messages that have a time are from 2008, so a limit of after 1700 would pass them; the
  // miss comes from the absent time alone.
  searchOptions.smsDate = Day(1700, 1, 1);
  searchOptions.smsDateMode = kDateLimitAfter;
  RunSms(u"second");
  EXPECT_EQ(smsResultCount, 0);
}

// The store hands out each message's texts in the memory the message before it used, and the
// search reads them into values it keeps from message to message, the day and the entry id only
// for a hit: a shorter or absent text, or one that is not ASCII after one that is, must never
// show what an earlier message left, and the name, number and text are tested each on its own.
TEST_F(SmsSearchTest, EachMessageIsTestedOnItsOwnTextsWhateverTheOneBeforeHeld) {
  const std::int64_t sms = Store(u"SMS");
  // The name has 34 characters, fewer than the 39 a result keeps, so it is shown whole and the cut
  // in the expected values changes nothing.
  const std::u16string longName = u"\u00c9lodie Martin " + std::u16string(20, u'n');
  Add(sms, FolderKind::kInbox,
      TextMessage(longName, u"+33 6 12 34 56 78", u"d\u00e9j\u00e0 vu zqxj"));
  Add(sms, FolderKind::kInbox, TestMessage{});
  Add(sms, FolderKind::kInbox, TextMessage(u"Bo", u"555", u"hi", std::nullopt));
  TestMessage noName = TextMessage(u"", u"+1 (555) 010-0199", u"CAF\u00c9");
  // The name is absent here, not empty, so the store has no text for it that could replace an
  // earlier one.
  noName.senderName.reset();
  Add(sms, FolderKind::kInbox, noName);
  CloseWriter();
  searchOptions.smsContent = 1;

  struct Case {
    const char* why;
    const char16_t* query;
    std::int32_t matchCase;
    std::vector<std::u16string> names;  // of the hits, as shown
  };
  const std::u16string longNameFolded = u"\u00c9LODIE MARTIN " + std::u16string(20, u'N');
  // Each list holds the hits in stored order, and an empty list means no hit. The query 555 finds
  // Bo's number and the last message's, whose absent name shows as empty. Bo555 and 555hi would
  // hit only if neighbouring values were compared as one.
  const Case cases[] = {
      {"the long name's tail is its own", u"nnnn", 0, {longNameFolded.substr(0, 39)}},
      {"a short name after a long one", u"bo", 0, {u"BO"}},
      {"number after a longer one", u"555", 0, {u"BO", u""}},
      {"text not ASCII, folded", u"D\u00c9J\u00c0", 0, {longNameFolded.substr(0, 39)}},
      {"text not ASCII, match case", u"CAF\u00c9", 1, {u""}},
      {"text not ASCII, match case, other case", u"caf\u00c9", 1, {}},
      {"name not ASCII, folded", u"\u00e9lodie", 0, {longNameFolded.substr(0, 39)}},
      {"name not ASCII, match case", u"\u00e9lodie", 1, {}},
      {"name and number are not joined", u"Bo555", 0, {}},
      {"number and text are not joined", u"555hi", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    searchRequest.matchCase = c.matchCase;
    RunSms(c.query);
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < smsResultCount; ++i)
      names.push_back(smsResults[i].name);
    EXPECT_EQ(names, c.names);
  }

  // The empty query hits all four messages, even the one with no values, so each row can be
  // checked for leftovers.
  searchRequest.matchCase = 1;
  RunSms(u"");
  ASSERT_EQ(smsResultCount, 4);
  const std::u16string numbers[] = {u"+33612345678", u"", u"555", u"+1555010-0199"};
  // The second message has no values at all and the third was stored without a delivery time.
  const bool timed[] = {true, false, false, true};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::u16string(smsResults[i].number), numbers[i]);
    EXPECT_EQ(smsResults[i].timeText[0] != 0, timed[i]);
  }
}

TEST_F(SmsSearchTest, AFullTableTakesNoFurtherHits) {
  const std::int64_t sms = Store(u"SMS");
  for (int i = 0; i < 230; ++i) {
    // The inbox is walked before the sent items, so row 199 is the 80th sent message, after the
    // 120 of the inbox. The table thus fills across folders and stops inside the second.
    Add(sms, i < 120 ? FolderKind::kInbox : FolderKind::kSentItems,
        TextMessage(u"Sender " + Utf8ToUtf16(std::to_string(i)), u"1", u"x"));
  }
  RunSms(u"sender");
  ASSERT_EQ(smsResultCount, kSmsResultCapacity);
  EXPECT_EQ(std::u16string(smsResults[199].name), u"SENDER 199");
}

}  // namespace
}  // namespace kovra::testing
