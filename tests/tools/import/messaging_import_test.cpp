#include "tools/import/messaging_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "platform/calls/call_log_store.h"
#include "platform/calls/sqlite_call_log.h"
#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

struct LoggedCall {
  std::u16string number;
  std::u16string name;  // "(none)" when the entry has none
  std::uint32_t direction;
  bool operator==(const LoggedCall&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LoggedCall& call) {
  return os << std::string(call.number.begin(), call.number.end()) << "/" << call.direction;
}

class MessagingImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }

  bool Import(const fs::path& source) {
    out.str("");
    err.str("");
    return ImportMessagingSource(device.folder(), source, {}, out, err);
  }

  // The call log as the search walks it: position 0 first, until a seek fails.
  std::vector<LoggedCall> CallsInLog() {
    SqliteCallLog log(CallLogDatabasePath(device.folder()));
    std::vector<LoggedCall> calls;
    auto open = log.Open();
    if (open == nullptr)
      return calls;
    for (std::uint32_t position = 0; open->SeekFromBeginning(position); ++position) {
      CallLogEntry entry{};
      entry.size = sizeof entry;
      if (!open->Read(entry))
        break;
      calls.push_back(
          {entry.number, entry.name != nullptr ? entry.name : u"(none)", entry.direction});
    }
    return calls;
  }

  testing::TempDevice device;
  std::ostringstream out;
  std::ostringstream err;
};

constexpr std::string_view kCalls = R"xml(<?xml version='1.0' encoding='UTF-8'?>
<calls count="3">
  <call number="5550001" duration="10" date="1712135107000" type="1" contact_name="Alice" />
  <call number="5550002" duration="0" date="1712135300000" type="3" contact_name="(Unknown)" />
  <call number="5550003" duration="61" date="1712135200000" type="2" contact_name="Bob" />
</calls>
)xml";

TEST_F(MessagingImportTest, CallsBackupFillsTheCallLogOnceInLogOrder) {
  const fs::path backup = device.folder() / "calls-2024.xml";
  WriteSample(backup, kCalls);
  ASSERT_TRUE(Import(backup)) << err.str();
  EXPECT_NE(out.str().find("3 calls imported"), std::string::npos) << out.str();
  const std::vector<LoggedCall> expected = {
      {u"5550002", u"(none)", kCallMissed},
      {u"5550003", u"Bob", kCallOutgoing},
      {u"5550001", u"Alice", kCallIncoming},
  };
  EXPECT_EQ(CallsInLog(), expected);

  // A later backup repeats the earlier calls: each stays in the log once.
  ASSERT_TRUE(Import(backup)) << err.str();
  EXPECT_NE(out.str().find("0 calls imported, 3 already in the log"), std::string::npos)
      << out.str();
  EXPECT_EQ(CallsInLog(), expected);
}

TEST_F(MessagingImportTest, CutBackupAddsNothingAndSaysWhere) {
  const fs::path good = device.folder() / "good.xml";
  WriteSample(good, kCalls);
  ASSERT_TRUE(Import(good)) << err.str();
  const fs::path cut = device.folder() / "cut.xml";
  WriteSample(cut,
              "<calls>\n<call number=\"777\" date=\"1712135999000\" type=\"1\" />\n<call numb");
  EXPECT_FALSE(Import(cut));
  EXPECT_EQ(err.str().rfind(cut.string() + ": line 3: ", 0), 0u) << err.str();
  EXPECT_EQ(CallsInLog().size(), 3u);
}

TEST_F(MessagingImportTest, SourcesAreKnownByNameAndFirstBytes) {
  const fs::path base = device.folder() / "sources";
  WriteSample(base / "a.eml", "From: a@b\n\nx");
  WriteSample(base / "b.EML", "From: a@b\n\nx");
  WriteSample(base / "c.mbox", "");
  WriteSample(base / "Sent", "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\n\nx\n");
  WriteSample(base / "Notes", "just text\n");
  WriteSample(base / "sms.xml", "<smses/>");
  WriteSample(base / "people.vcf", "BEGIN:VCARD\n");
  fs::create_directories(base / "Maildir" / "cur");
  fs::create_directories(base / "Maildir" / "new");
  fs::create_directories(base / "Photos");
  struct Case {
    const char* name;
    MessagingSource kind;
  };
  const Case cases[] = {
      {"a.eml", MessagingSource::kMessageFile}, {"b.EML", MessagingSource::kMessageFile},
      {"c.mbox", MessagingSource::kMbox},       {"Sent", MessagingSource::kMbox},
      {"Notes", MessagingSource::kNone},        {"sms.xml", MessagingSource::kPhoneBackup},
      {"people.vcf", MessagingSource::kNone},   {"Maildir", MessagingSource::kMaildir},
      {"Photos", MessagingSource::kNone},       {"missing.eml", MessagingSource::kMessageFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessagingSourceOf(base / c.name), c.kind);
  }
}

}  // namespace
}  // namespace kovra::import
