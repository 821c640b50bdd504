// The file-system searches test plain ASCII names on the bytes the listing gives and make
// units only of the names they keep. These tests run each search twice, once over the device's
// own listings and once over listings that give every name as units, on names where a test on
// bytes and the tests on units could part: names that are not ASCII, names the device mapping
// escapes, Latin-1 bytes that are not UTF-8, queries with letters outside ASCII whose upper case
// lies inside it (and the reverse), both settings of "Match Case".

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core_services.h"
#include "search/files/document_search.h"
#include "search/files/file_search.h"
#include "search/files/help_search.h"
#include "search/files/note_search.h"
#include "tests/search/files/file_search_fixture.h"
#include "tests/support/forwarding_core.h"

namespace kovra {
namespace {

// A listing that hides the device's: every name comes as units, never as bytes.
class UnitsOnlyListing final : public FolderListing {
 public:
  explicit UnitsOnlyListing(std::unique_ptr<FolderListing> real) : real_(std::move(real)) {}
  bool Next(FindEntry& entry) override { return real_->Next(entry); }

 private:
  std::unique_ptr<FolderListing> real_;
};

class UnitsOnlyCore final : public testing::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  std::unique_ptr<FolderListing> FindFirst(const char16_t* pattern, FindEntry& first) override {
    std::unique_ptr<FolderListing> listing = real().FindFirst(pattern, first);
    if (!listing)
      return nullptr;
    return std::make_unique<UnitsOnlyListing>(std::move(listing));
  }
};

enum class SearchKind { kFileName, kNote, kHelp, kAllItems };

struct AsciiNameCase {
  SearchKind search;
  bool matchCase;
  const char16_t* query;
  std::vector<std::string> names;  // the hits' names as UTF-8, in any order
  const char* why;
};

class AsciiNameTest : public testing::FileSearchFixture {
 protected:
  AsciiNameTest() {
    for (const char* hostName :
         {"report.doc", "REPORT.DOC", "caf\xc3\xa9.doc", "CAF\xc3\x89.DOC",  // é, É
          "latin\xe9.doc",         // Latin-1 é: not UTF-8
          "back\\slash.doc",       // "\" is escaped
          "mark\xef\x81\x9c.doc",  // U+F05C's own bytes, escaped
          "kelvin.xls", "diary.pwi", "DIARY.PWI", "na\xc3\xafve.pwi",  // ï
          "list.pw\xc4\xb1",                                           // ending in a dotless ı
          "guide.htm", "GUIDE.HTM", "pag\xc3\xa9.htm", "notes.txt"}) {
      device_.WriteHostFile(std::string("d/") + hostName,
                            std::string(hostName) == "guide.htm" ? "see the Zqzq index" : "x");
    }
  }

  std::vector<std::string> RunCase(const AsciiNameCase& c) {
    searchOptions = {};
    ApplyDefaultOptions();
    SetMatchCase(c.matchCase);
    fileResultCount = noteResultCount = helpResultCount = documentResultCount = 0;
    switch (c.search) {
      case SearchKind::kFileName:
        Run(SearchFiles, c.query);
        return Texts(fileResults, fileResultCount, &FileResult::name);
      case SearchKind::kNote:
        Run(SearchNotes, c.query);
        return Texts(noteResults, noteResultCount, &NoteResult::name);
      case SearchKind::kHelp:
        Run(SearchHelp, c.query);
        return Texts(helpResults, helpResultCount, &HelpResult::name);
      case SearchKind::kAllItems:
        Run(SearchDocuments, c.query);
        return Texts(documentResults, documentResultCount, &DocumentResult::name);
    }
    return {};
  }

  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(AsciiNameTest, NamesGivenAsBytesFindWhatNamesGivenAsUnitsFind) {
  const std::string cafe = "caf\xc3\xa9.doc";
  const std::string cafeUpper = "CAF\xc3\x89.DOC";
  const std::string latin = "latin\xef\xbf\xbd.doc";  // U+DCE9 shows as U+FFFD in UTF-8
  // Lone surrogates are no universal characters in a literal.
  const char16_t escapedLatin1[] = {0xDCE9, 0};
  const char16_t escapedPrivateUse[] = {0xDCEF, 0};
  const AsciiNameCase cases[] = {
      {SearchKind::kFileName, false, u"report", {"REPORT.DOC", "report.doc"}, "ASCII, folded"},
      {SearchKind::kFileName, true, u"report", {"report.doc"}, "ASCII, match case"},
      {SearchKind::kFileName, true, u"REPORT", {}, "an upper-case ending is no kind, match case"},
      {SearchKind::kFileName, false, u"\u00e9", {cafeUpper, cafe}, "é folds to É in both names"},
      {SearchKind::kFileName, true, u"\u00e9", {cafe}, "é, match case"},
      {SearchKind::kFileName, false, u"\u0131", {"kelvin.xls", latin}, "ı folds to the ASCII I"},
      {SearchKind::kFileName, true, u"\u0131", {}, "ı, match case: in no name"},
      {SearchKind::kFileName, false, u"\u212a", {}, "the Kelvin sign is no ASCII K"},
      {SearchKind::kFileName,
       false,
       u"\u017f",
       {"back\xef\x81\x9cslash.doc", "kelvin.xls"},
       "the long s folds to the ASCII S"},
      {SearchKind::kFileName, false, u"\\", {}, "a backslash is in no name: the host's is escaped"},
      {SearchKind::kFileName, false, u"\uf05c", {"back\xef\x81\x9cslash.doc"}, "the escaped \\"},
      {SearchKind::kFileName, false, escapedLatin1, {latin}, "the escaped Latin-1 byte"},
      {SearchKind::kFileName,
       false,
       escapedPrivateUse,
       {"mark\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.doc"},
       "the escaped bytes of U+F05C"},
      {SearchKind::kFileName,
       false,
       u".DOC",
       {"REPORT.DOC", "back\xef\x81\x9cslash.doc", cafeUpper, cafe, "report.doc", latin,
        "mark\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.doc"},
       "every Word name, folded"},
      {SearchKind::kFileName,
       true,
       u".doc",
       {"back\xef\x81\x9cslash.doc", cafe, "report.doc", latin,
        "mark\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.doc"},
       "every Word name in lower case"},
      {SearchKind::kNote,
       false,
       u"",
       {"DIARY.PWI", "diary.pwi", "list.pw\xc4\xb1", "na\xc3\xafve.pwi"},
       "every note: a dotless ı ending folds to .PWI"},
      {SearchKind::kNote, true, u"", {"diary.pwi", "na\xc3\xafve.pwi"}, "notes in lower case"},
      {SearchKind::kNote,
       false,
       u"I",
       {"DIARY.PWI", "diary.pwi", "list.pw\xc4\xb1", "na\xc3\xafve.pwi"},
       "I: in every note's folded ending"},
      {SearchKind::kNote, true, u"\u00ef", {"na\xc3\xafve.pwi"}, "ï, match case"},
      {SearchKind::kHelp, false, u"guide", {"GUIDE.HTM", "guide.htm"}, "page names, folded"},
      {SearchKind::kHelp, true, u"Zqzq", {"guide.htm"}, "page content, case-sensitive"},
      {SearchKind::kHelp, false, u"zqzq", {}, "page content is never folded"},
      {SearchKind::kHelp, false, u"\u00c9", {"pag\xc3\xa9.htm"}, "É in a page name, folded"},
      {SearchKind::kHelp, false, u"PAG", {"pag\xc3\xa9.htm"}, "ASCII query, name not ASCII"},
      {SearchKind::kAllItems,
       false,
       u"n",
       {"guide.htm", "kelvin.xls", "latin\xef\xbf\xbd.doc", "na\xc3\xafve.pwi", "notes.txt"},
       "any name holding n, folded, and the page holding it"},
      {SearchKind::kAllItems, true, u"Zqzq", {"guide.htm"}, "page content"},
      {SearchKind::kAllItems,
       false,
       u"\u00e9",
       {cafeUpper, cafe, "pag\xc3\xa9.htm"},
       "é in names of every kind"},
  };
  for (const AsciiNameCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + (c.matchCase ? " (match case)" : ""));
    const std::vector<std::string> hits = RunCase(c);
    EXPECT_EQ(Sorted(hits), Sorted(c.names));
    UnitsOnlyCore unitsOnly(device_.device().core());
    EXPECT_EQ(RunCase(c), hits) << "over names given as units";
  }
}

}  // namespace
}  // namespace kovra
