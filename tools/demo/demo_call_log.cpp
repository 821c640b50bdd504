/*
 * Fills a device's call log with made-up calls that come out the same on every run. Calls are
 * built newest first, each from draws on one fixed-seed generator, then added to the store between
 * one Begin and one Commit. Since every draw moves the shared state, adding, dropping or
 * reordering one changes all that follow.
 */
#include "tools/demo/demo_call_log.h"

#include <cstdint>

#include "platform/calls/call_log_store.h"

namespace kovra::demo {
namespace {

struct DemoContact {
  const char16_t* name;
  const char16_t* number;
  const char16_t* nameType;
};

// Contacts of the demo device, with the number the phone matched them by.
constexpr DemoContact kContacts[] = {
    {u"Anna Lindqvist", u"+46 8 555 012 34", u"m"},
    {u"Bernard O'Neill", u"(555) 013-4477", u"w"},
    {u"Chen Weiling", u"555-0188", u"h"},
    {u"Dolores García", u"+34 91 555 0142", u"m"},
    {u"Émilie Moreau", u"+33 1 55 50 12 12", u"w"},
    {u"FRANK MELLOR", u"5550199", u"m"},
    {u"Grace Holloway", u"+1 (555) 010-1906", u"w"},
    {u"Hiroshi Tanabe", u"+81 3-5550-1234", u"h"},
    {u"Ingrid Bergström", u"555 0123", u"m"},
    {u"Jomo Wanjiru", u"+254 20 555 0101", u"w"},
    {u"Dr. Katharina von Hohenzollern-Sigmaringen", u"+49 (0)30 555-0177", u"w"},
    {u"Laila 😀 Ahmed", u"+971 4 555 0110", u"m"},
};

// Numbers the phone found in no contact.
constexpr const char16_t* kUnknownNumbers[] = {
    u"555-0100", u"+1 555 0142 999", u"0800 555 0000", u"(555) 0111", u"", u"+44 20 7946 0018",
};

// A small fixed generator: the demo must not change between runs or machines.
class Sequence {
 public:
  // The multiply and add wrap modulo 2^64. The shift keeps the top 31 bits, as the low bits of
  // such a generator repeat after short periods.
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Gives 0 to bound - 1; bound must not be zero.
  std::uint32_t Below(std::uint32_t bound) { return Next() % bound; }

 private:
  std::uint64_t state_ = 0x6b6f767261ull;
};

constexpr FileTime kSecond = kFileTimeTicksPerSecond;

}  // namespace

std::vector<calls::CallRecord> DemoCalls(std::size_t count) {
  // The third value is the day of the week: Tuesday 1 December 2026, 18:30.
  SystemTime newest{2026, 12, 2, 1, 18, 30, 0, 0};
  FileTime time = 0;
  SystemTimeToFileTime(newest, time);

  Sequence random;
  std::vector<calls::CallRecord> calls;
  calls.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    calls::CallRecord call;
    call.startTime = time;
    call.direction = static_cast<CallDirection>(random.Below(3));
    // Three calls in four on average come from a contact; the rest set only a number, which may be
    // empty.
    if (random.Below(4) != 0) {
      const DemoContact& contact = kContacts[random.Below(std::size(kContacts))];
      call.name = contact.name;
      call.number = contact.number;
      call.nameType = contact.nameType;
    } else {
      call.number = kUnknownNumbers[random.Below(std::size(kUnknownNumbers))];
    }
    // A missed call ends as it starts and takes no draw here; others last 5 to 1804 seconds.
    const FileTime length = call.direction == kCallMissed ? 0 : (5 + random.Below(1800)) * kSecond;
    call.endTime = call.startTime + length;
    if (random.Below(20) == 0)
      call.note = u"Call back about the quarterly figures";
    calls.push_back(std::move(call));
    // Steps back 600 to 22199 seconds, so start times strictly fall.
    time -= (600 + random.Below(6 * 3600)) * kSecond;
  }
  return calls;
}

bool WriteDemoCallLog(const std::filesystem::path& deviceFolder, std::size_t count,
                      std::string& error) {
  auto writer = calls::CallLogWriter::Open(calls::CallLogDatabasePath(deviceFolder), error);
  if (writer == nullptr || !writer->Begin(error))
    return false;
  for (const calls::CallRecord& call : DemoCalls(count)) {
    // Only kFailed stops the run, and it returns before Commit.
    if (writer->Add(call, error) == sqlite::WriteOutcome::kFailed)
      return false;
  }
  return writer->Commit(error);
}

}  // namespace kovra::demo
