// What a user imports is what the searches then find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "search/calls/call_search.h"
#include "search/messaging/email_search.h"
#include "search/messaging/sms_search.h"
#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/kovra_device_run.h"
#include "tools/import/messaging_import.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

using testing::CommandRun;
using testing::RunKovraDevice;

// Gives each test a new temporary device and the same starting options. Tests call Import to fill
// the device, then run a search, which leaves its hits in global result arrays and counts.
class ImportSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts are Berlin local times: one hour ahead of universal time in January, two
    // in April.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // The options are global, so what one test switches on would otherwise still be on in the
    // next.
    ApplyDefaultOptions();
    searchRequest.matchCase = 0;
  }

  void Import(std::string_view name, std::string_view content) {
    const fs::path source = device.folder() / "in" / name;
    WriteSample(source, content);
    const ImportResult result = ImportMessagingSource(device.folder(), source, {});
    // A failing ASSERT returns from this helper only; the calling test carries on and its searches
    // then find less than expected.
    ASSERT_TRUE(result.ok) << result.reason;
  }

  testing::TempDevice device;
};

// Runs a search with a query as typed; the search may fold the query in place.
template <typename Search>
void RunSearch(Search search, std::u16string_view typed) {
  // A fresh copy for each search, so folding cannot change the caller's query, which the case
  // tables use for two searches in a row. The queries here are well below 30 units.
  char16_t query[30] = {};
  CopyTextUnits(query, std::size(query), typed.data(), typed.size());
  search(query);
}

TEST_F(ImportSearchTest, ImportedMailIsFoundByDecodedSubjectAndContentButNotAsSms) {
  Import("Inbox.mbox",
         "From ann@example.com Mon Jan  1 09:00:00 2024\n"
         "From: =?ISO-8859-1?Q?J=F6rg?= <joerg@example.de>\n"
         "To: Ann <ann@example.com>\n"
         "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin\n"
         "Date: Mon, 1 Jan 2024 10:00:00 +0100\n"
         "\n"
         "the quarterly figures\n");
  // The body writes one emoji as two decimal references, 55357 (D83D) and 56832 (DE00). They are
  // the halves of a surrogate pair and must be joined to U+1F600, which a case below searches for.
  Import("sms.xml", R"xml(<smses>
  <sms address="+44 (7700) 900-123" date="1704099600000" type="1" body="quarterly &#55357;&#56832;" contact_name="Ann" />
</smses>)xml");
  // Set after SetUp has applied the defaults, which would otherwise overwrite them.
  searchOptions.emailSubject = 1;
  searchOptions.emailContent = 1;
  searchOptions.smsSender = 1;
  searchOptions.smsContent = 1;

  struct Case {
    const char* name;
    std::u16string query;
    std::int32_t emails, sms;
  };
  // Each query runs against both kinds of message, so a 0 shows that mail does not turn up among
  // the SMS or the other way round. "QUARTERLY" finds the lower-case word in both because
  // matchCase is 0.
  const Case cases[] = {
      {"decoded subject", u"grüße", 1, 0},
      {"content", u"QUARTERLY", 1, 1},
      {"recipients", u"ann@example", 1, 0},
      {"sender digits", u"7700900", 0, 1},
      {"emoji of a surrogate-pair reference", u"\U0001F600", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSearch(SearchEmail, c.query);
    EXPECT_EQ(emailResultCount, c.emails);
    RunSearch(SearchSms, c.query);
    EXPECT_EQ(smsResultCount, c.sms);
  }
  // The last case left no e-mail in the results, so the mail is searched for again before its
  // fields are read.
  RunSearch(SearchEmail, u"quarterly");
  ASSERT_EQ(emailResultCount, 1);
  EXPECT_EQ(std::u16string(emailResults[0].subject), u"Grüße aus Berlin");
  // The sender shown is the address, not the decoded name in front of it.
  EXPECT_EQ(std::u16string(emailResults[0].sender), u"joerg@example.de");
  RunSearch(SearchSms, u"ann");
  ASSERT_EQ(smsResultCount, 1);
  // The contact name Ann comes back in capitals, and the number without its spaces and brackets
  // but with its hyphen.
  EXPECT_EQ(std::u16string(smsResults[0].name), u"ANN");
  EXPECT_EQ(std::u16string(smsResults[0].number), u"+447700900-123");
  // 1704099600 seconds is 09:00 universal time on 1 January 2024, so 10:00 in Berlin. The parts of
  // the time are not padded with zeros.
  EXPECT_EQ(std::u16string(smsResults[0].timeText), u"1/1/2024  10:0:0");
}

TEST_F(ImportSearchTest, ImportedCallsAreFoundByNameAndDigitsInLocalTime) {
  Import("calls.xml", R"xml(<calls count="3">
  <call number="+49 (30) 555-0001" duration="10" date="1712135107000" type="1" contact_name="Alice" />
  <call number="5550003" duration="61" date="1712135200000" type="2" contact_name="Bob" />
  <call number="5550002" duration="0" date="1712135300000" type="3" contact_name="(Unknown)" />
</calls>)xml");
  struct Case {
    std::u16string query;
    std::vector<std::u16string> names;
    std::vector<std::u16string> times;
  };
  // Times are worked out from start and duration: 1712135200 is 09:06:40 universal, 11:6:40 in
  // Berlin, and 61 seconds later it is 11:7:41. The digits "305550001" match across the brackets,
  // space and hyphen of "+49 (30) 555-0001". "(Unknown)" becomes an empty name. The three hits of
  // "555000" come most recent first, the reverse of their order in the file.
  const Case cases[] = {
      {u"bob", {u"Bob"}, {u"4/3 11:6:40 to 4/3 11:7:41"}},
      {u"305550001", {u"Alice"}, {u"4/3 11:5:7 to 4/3 11:5:17"}},
      {u"555000",
       {u"", u"Bob", u"Alice"},
       {u"4/3 11:8:20 to 4/3 11:8:20", u"4/3 11:6:40 to 4/3 11:7:41",
        u"4/3 11:5:7 to 4/3 11:5:17"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.query));
    RunSearch(SearchCallHistory, c.query);
    // Fatal, because the loop below reads as many results as there are names.
    ASSERT_EQ(callResultCount, static_cast<std::int32_t>(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(std::u16string(callResults[i].name), c.names[i]);
      EXPECT_EQ(std::u16string(callResults[i].timeText), c.times[i]);
    }
  }
}

// Runs the import command on good, cut and unknown sources, checks its exit status and output,
// then searches the device to see what was really stored. The cases share one device, so their
// imports add up.
TEST_F(ImportSearchTest, ImportCommandImportsEverySourceItCanAndFailsForTheRest) {
  const fs::path in = device.folder() / "in";
  WriteSample(in / "ok.mbox",
              "From a@b Mon Jan  1 09:00:00 2024\nFrom: j@example.de\nSubject: hi there\n\nx\n");
  // The second message stops in the middle of a header name, so only the first can be imported.
  WriteSample(in / "cut.mbox",
              "From a@b Mon Jan  1 09:00:00 2024\nFrom: k@example.de\nSubject: hi cut\n\nx\n\n"
              "From c@d Mon Jan  1 09:00:00 2024\nFrom: c@d\nSubj");
  WriteSample(in / "calls.xml",
              "<calls><call number=\"5550001\" date=\"1712135107000\" type=\"1\" /></calls>");
  WriteSample(in / "notes.txt", "hi\n");
  const std::string folder = device.folder().string();

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string outPart;
    std::vector<std::string> errParts;
  };
  // The statuses are 0 when all sources were imported whole, 1 when something was left out or
  // there is no device, and 2 for wrong usage. In the second case calls.xml comes after the
  // refused notes.txt, so the command has to go on after a failure to reach it.
  const Case cases[] = {
      {"every source whole",
       {"import", folder, "--store", "Work", (in / "ok.mbox").string(),
        (in / "calls.xml").string()},
       0,
       "ok.mbox: 1 message imported",
       {}},
      {"an mbox with a cut message and a file of no known kind",
       {"import", folder, (in / "cut.mbox").string(), (in / "notes.txt").string(),
        (in / "calls.xml").string()},
       1,
       "cut.mbox: 1 message imported, 1 skipped\n  " + (in / "cut.mbox").string() +
           ": message 2: cut",
       {"notes.txt: not a kind kovra-device imports"}},
      {"no source", {"import", folder}, 2, "", {"usage: kovra-device import"}},
      {"no device",
       {"import", folder + "/none", (in / "ok.mbox").string()},
       1,
       "",
       {"no device folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandRun run = RunKovraDevice(c.arguments, device.folder());
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    // An empty outPart is found at position 0 of any output, so those cases leave the standard
    // output open.
    EXPECT_NE(run.out.find(c.outPart), std::string::npos) << run.out;
    for (const std::string& part : c.errParts) {
      EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
  }

  // Only the whole messages are in the stores, each once.
  RunSearch(SearchEmail, u"hi");
  // One message comes from ok.mbox and one from the whole part of cut.mbox.
  ASSERT_EQ(emailResultCount, 2);
  EXPECT_EQ(std::u16string(emailResults[0].subject), u"hi there");
  EXPECT_EQ(std::u16string(emailResults[1].subject), u"hi cut");
  RunSearch(SearchCallHistory, u"5550001");
  // calls.xml was imported by the first two cases, so a count of 1 shows that importing a call
  // again does not double it.
  EXPECT_EQ(callResultCount, 1);
}

}  // namespace
}  // namespace kovra::import
