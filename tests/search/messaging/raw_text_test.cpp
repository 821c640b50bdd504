#include "search/messaging/raw_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/search_request.h"
#include "match/case_policy.h"
#include "match/text_match.h"
#include "search/messaging/email_search.h"
#include "search/messaging/message_walk.h"
#include "tests/search/messaging/messaging_fixture.h"

namespace kovra::testing {
namespace {

using messaging::FolderKind;

// The units a raw text's bytes stand for, folded in place as the search's case policy asks.
std::u16string FoldedUnits(std::string_view bytes) {
  std::u16string units;
  for (char byte : bytes)
    units.push_back(UnitOfRawByte(byte));
  FoldForComparison(units.data());
  return units;
}

// A message whose raw text can only be read in reads of at most 1024 bytes: the way every
// stream is read when it cannot give its start at once.
class ChunkReadsOnly final : public Message {
 public:
  explicit ChunkReadsOnly(Message& message) : message_(message) {}
  bool GetProps(std::span<const PropertyTag> tags, std::vector<PropertyValue>& values) override {
    return message_.GetProps(tags, values);
  }
  std::unique_ptr<RawTextStream> OpenRawText() override {
    std::unique_ptr<RawTextStream> stream = message_.OpenRawText();
    return stream ? std::make_unique<Reads>(std::move(stream)) : nullptr;
  }

 private:
  class Reads final : public RawTextStream {
   public:
    explicit Reads(std::unique_ptr<RawTextStream> stream) : stream_(std::move(stream)) {}
    std::int64_t Read(void* buffer, std::size_t bytes) override {
      return stream_->Read(buffer, bytes);
    }

   private:
    std::unique_ptr<RawTextStream> stream_;
  };
  Message& message_;
};

using ReadRawTextTest = MessagingSearchTest;

// The store's stream gives the start of a raw text in one read; what ReadRawText makes of it
// must be what the reads of 1024 bytes give: as many bytes as whole reads fit in the buffer,
// cut at the end of the raw text and at its first zero byte.
TEST_F(ReadRawTextTest, OneReadGivesWhatReadsOfAKibibyteGive) {
  struct Stored {
    std::size_t size;
    std::size_t zeroAt;  // no zero byte when beyond the size
  };
  const Stored stored[] = {{0, 1},         {1, 1},         {1023, 9999},   {1024, 9999},
                           {1025, 9999},   {10239, 99999}, {10240, 99999}, {10241, 99999},
                           {30000, 99999}, {5000, 0},      {5000, 1500},   {12000, 10239},
                           {12000, 10240}};
  std::mt19937 random(5);
  const std::int64_t mail = Store(u"Mail");
  for (const Stored& s : stored) {
    std::string raw(s.size, 'x');
    for (char& byte : raw)
      byte = static_cast<char>(1 + random() % 255);
    if (s.zeroAt < s.size)
      raw[s.zeroAt] = 0;
    TestMessage message;
    message.rawText = raw;
    Add(mail, FolderKind::kInbox, message);
  }
  TestMessage none;
  Add(mail, FolderKind::kInbox, none);
  CloseWriter();

  const std::size_t buffers[] = {kEmailRawTextUnits, 3000, 1024, 1023};
  std::size_t visited = 0;
  WalkMessageStores(StoreChoice::kEmailStores, [&](MessageStoreHandle& store,
                                                   std::span<const std::uint8_t> folder) {
    WalkFolderMessages(
        store, folder, [] { return false; },
        [&](Message& message, std::span<const std::uint8_t>) {
          for (std::size_t bytes : buffers) {
            SCOPED_TRACE(::testing::Message() << "message " << visited << ", buffer " << bytes);
            std::vector<char> once(bytes, '?');
            std::vector<char> chunked(bytes, '?');
            ChunkReadsOnly chunkReads(message);
            const std::size_t length = ReadRawText(message, once.data(), bytes);
            ASSERT_EQ(length, ReadRawText(chunkReads, chunked.data(), bytes));
            EXPECT_TRUE(std::equal(once.begin(), once.begin() + length, chunked.begin()));
            if (visited < std::size(stored)) {
              const Stored& s = stored[visited];
              EXPECT_EQ(length, std::min({s.size, s.zeroAt, bytes / 1024 * 1024}));
            } else {
              EXPECT_EQ(length, 0u) << "no raw text";
            }
          }
          ++visited;
        });
  });
  EXPECT_EQ(visited, std::size(stored) + 1);
}

using RawTextQueryTest = MessagingSearchTest;

// The lookup must fold every unit a raw text can hold exactly as the platform folds in place.
TEST_F(RawTextQueryTest, FoldsEveryByteUnitAsThePlatformDoes) {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte)
    bytes.push_back(static_cast<char>(byte));
  for (std::int32_t matchCase : {0, 1}) {
    SCOPED_TRACE(matchCase);
    searchRequest.matchCase = matchCase;
    const std::u16string expected = FoldedUnits(bytes);
    RawTextQuery query;
    query.Prepare(u"");
    std::u16string folded;
    for (char byte : bytes)
      folded.push_back(query.FoldedUnitOf(byte));
    EXPECT_EQ(folded, expected);
  }
}

// The content is searched in its bytes, by the bytes that can start a hit, one such byte after
// the other: a hit must be found wherever it lies and whichever of them starts it, never past
// the end of the content, and only where FindText finds it in the folded units the bytes stand
// for.
TEST_F(RawTextQueryTest, FindsWhatFindTextFindsInTheFoldedUnits) {
  struct Case {
    const char* why;
    std::string text;
    std::u16string query;  // as typed; folded as the search folds it
    bool foundFolding;
    bool foundMatchCase;
  };
  const std::string a63(63, 'A');
  const std::string a64(64, 'A');
  const Case cases[] = {
      {"empty query, empty text", "", u"", true, true},
      {"empty query", "ABC", u"", true, true},
      {"empty text", "", u"A", false, false},
      {"query longer than the text", "AB", u"ABC", false, false},
      {"the whole text", "ZQXJ", u"ZQXJ", true, true},
      {"at the start", "ZQXJ" + a64, u"ZQXJ", true, true},
      {"at the very end", a64 + "ZQXJ", u"ZQXJ", true, true},
      {"cut by the end", a64 + "ZQX", u"ZQXJ", false, false},
      {"first unit at byte 63", a63 + "ZQXJ" + a64, u"ZQXJ", true, true},
      {"first unit at byte 64", a63 + "BZQXJ" + a64, u"ZQXJ", true, true},
      {"a few bytes before the end", a64 + "AZQXJAA", u"ZQXJ", true, true},
      {"first unit everywhere, never the rest", std::string(200, 'Z'), u"ZQ", false, false},
      {"an overlapping start", a64 + "ZZQXJ", u"ZQXJ", true, true},
      {"small letters, capital query", a64 + "zqxj" + a64, u"ZQXJ", true, false},
      {"mixed case, small query", a63 + "zQxJ" + a64, u"zqxj", true, false},
      {"a small first letter alone, then a hit that starts in capitals", a64 + "z" + a64 + "Zqxj",
       u"zqxj", true, false},
      {"high bytes stand for 0xFF80 to 0xFFFF", a64 + "\xC9\x80" + a63, u"\uFFC9\uFF80", true,
       true},
      {"a byte is no Latin-1 character", a64 + "caf\xE9", u"caf\u00E9", false, false},
      {"a high byte after a letter", a64 + "caf\xE9", u"CAF\uFFE9", true, false},
  };
  for (const Case& c : cases) {
    for (std::int32_t matchCase : {0, 1}) {
      SCOPED_TRACE(std::string(c.why) + (matchCase ? ", match case" : ", folding"));
      searchRequest.matchCase = matchCase;
      std::u16string query = c.query;
      FoldForComparison(query.data());
      RawTextQuery rawQuery;
      rawQuery.Prepare(query.c_str());
      EXPECT_EQ(rawQuery.FoundIn(c.text), matchCase ? c.foundMatchCase : c.foundFolding);
      EXPECT_EQ(FindText(FoldedUnits(c.text).c_str(), query.c_str()) == 0,
                matchCase ? c.foundMatchCase : c.foundFolding);
    }
  }

  // Texts of few bytes of many lengths, so hits and near misses fall on every position.
  std::mt19937 random(13);
  const char bytes[] = {'A', 'a', 'B', '\xC1'};
  const char16_t units[] = {u'A', u'a', u'B', u'\uFFC1'};
  for (int round = 0; round < 4000; ++round) {
    std::string text(random() % 300, 'A');
    for (char& byte : text)
      byte = bytes[random() % std::size(bytes)];
    std::u16string query(1 + random() % 4, u'A');
    for (char16_t& unit : query)
      unit = units[random() % std::size(units)];
    searchRequest.matchCase = static_cast<std::int32_t>(round % 2);
    FoldForComparison(query.data());
    SCOPED_TRACE(round);
    RawTextQuery rawQuery;
    rawQuery.Prepare(query.c_str());
    ASSERT_EQ(rawQuery.FoundIn(text), FindText(FoldedUnits(text).c_str(), query.c_str()) == 0);
  }
}

}  // namespace
}  // namespace kovra::testing
