/*
 * Fills a device's PIM store with generated contacts, appointments and tasks in one transaction.
 * Contact, Appointment and Task each draw their values from small word tables and return a
 * finished item, which WriteDemoPim hands to the store writer. One Dice object passes by reference
 * through all of them, and optional fields use extra draws only when they are present. Therefore a
 * changed table, chance or count alters the items generated after it, not just the field
 * concerned.
 */
#include "tools/demo/demo_pim.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "core/utf.h"
#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"

namespace kovra::demo {
namespace {

using P = PimProperty;

// A small deterministic generator (64-bit LCG), so every run writes the same store.
class Dice {
 public:
  // Uses the upper 31 bits of the state, since the low bits of such a generator repeat after short
  // periods.
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1; n must not be 0.
  std::size_t Below(std::size_t n) { return Next() % n; }
  // True with a chance of about 1 in n, so !OneIn(3) holds about two times in three.
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_ = 0x4b6f767261ull;
};

// Entries are UTF-8 and go through Text before they are stored. Pick takes the length from the
// array's type, so a table can grow without a count to update, but each pick from it then shifts.
// First names must begin with an ASCII letter, because Contact cuts off the first byte as an
// initial.
constexpr std::string_view kFirstNames[] = {
    "John",   "JOANNE", "Marjorie", "Ann",    "bob",    "Carla",  "Dmitri", "Eve",
    "Farid",  "Grace",  "Hiroshi",  "Ingrid", "José",   "Kim",    "Lena",   "Mohammed",
    "Nora",   "Oscar",  "Priya",    "Quinn",  "Rosa",   "Sven",   "Tariq",  "Ursula",
    "Víctor", "Wen",    "Xavier",   "Yara",   "Zoltán", "Amélie", "Björn",  "Chloé"};
constexpr std::string_view kLastNames[] = {
    "Smith",  "O'Brien", "Müller",  "Nguyen", "GARCIA", "Kowalski", "Jones", "Tanaka",
    "Okafor", "Larsen",  "Rossi",   "Dubois", "Khan",   "Silva",    "Chen",  "Johansson",
    "Brown",  "Novak",   "Schmidt", "Ivanov", "Patel",  "Haddad",   "Lee",   "van Dijk"};
constexpr std::string_view kCompanies[] = {
    "Acme Widgets",    "Northwind Traders",    "Contoso Ltd.",  "Fabrikam, Inc.",
    "Blue Yonder Air", "City Hospital",        "Tailspin Toys", "Litware",
    "Adventure Works", "Wide World Importers", "Proseware",     "Margie's Travel"};
constexpr std::string_view kStreets[] = {"Main St.",     "Elm Road",       "Hauptstraße",
                                         "Baker Street", "Rue de la Paix", "Harbour Way",
                                         "Mill Lane",    "Oak Avenue"};
constexpr std::string_view kCities[] = {"Springfield", "Berlin",  "London", "Lyon",
                                        "Kraków",      "Seattle", "Osaka",  "Porto"};
constexpr std::string_view kCategories[] = {"Business",      "Personal", "VIP",
                                            "Holiday Cards", "Family",   "Suppliers"};
constexpr std::string_view kMeetingSubjects[] = {
    "Budget review",    "Team meeting",    "Dentist",        "Lunch with a client",
    "Quarterly report", "Project kickoff", "Parent evening", "Flight to Lisbon",
    "Car service",      "Yoga class",      "Board meeting",  "Interview: backend engineer"};
constexpr std::string_view kLocations[] = {"Room 4",  "Main office",       "Café Central", "Online",
                                           "Gate 22", "Conference room B", "Town hall",    ""};
constexpr std::string_view kNotes[] = {
    "Bring the printed figures and the projector cable.",
    "Agenda: roadmap, hiring, open questions from last time.",
    "Parking is behind the building; the code is 4711.",
    "Call ahead if running late.",
    "Remember the gift voucher.",
};
constexpr std::string_view kTaskSubjects[] = {"File taxes",
                                              "Renew passport",
                                              "Water the plants",
                                              "Pay the rent",
                                              "Buy a birthday present",
                                              "Back up the laptop",
                                              "Book summer holiday",
                                              "Send the contract",
                                              "Call the bank",
                                              "Write the quarterly report"};

std::u16string Text(std::string_view utf8) {
  return Utf8ToUtf16(utf8);
}

// Phone numbers written the many ways people write them.
std::u16string PhoneNumber(Dice& dice) {
  char text[40];
  // All three parts are drawn before the form is chosen, so a number takes four draws even in the
  // last form, which leaves a out. The ranges start at 100 and 1000 to give the parts a fixed
  // three or four digits.
  auto a = static_cast<unsigned>(100 + dice.Below(900)),
       b = static_cast<unsigned>(100 + dice.Below(900)),
       c = static_cast<unsigned>(1000 + dice.Below(9000));
  switch (dice.Below(5)) {
    case 0:
      std::snprintf(text, sizeof text, "+1 (%u) %u-%u", a, b, c);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%u %u %u", a, b, c);
      break;
    case 2:
      // The remainder shortens the area code to one or two digits without padding: 230 gives
      // "(030)" and 205 gives "(05)".
      std::snprintf(text, sizeof text, "(0%u) %u-%u", a % 100, b, c);
      break;
    case 3:
      std::snprintf(text, sizeof text, "+49 %u %u%u", a % 100, b, c);
      break;
    default:
      std::snprintf(text, sizeof text, "%u-%u", b, c);
      break;
  }
  return Text(text);
}

// Takes the time of day as minutes since midnight, so 1195 becomes 19:55. The minutes must stay
// below 1440, and the day must exist in the month, as nothing here carries over into the next day
// or month. In an OLE date the whole part counts days and the fraction is the time of day.
double OleDay(int year, int month, int day, int minutes) {
  double ole = 0;
  SystemTime time{static_cast<std::uint16_t>(year),
                  static_cast<std::uint16_t>(month),
                  0,
                  static_cast<std::uint16_t>(day),
                  static_cast<std::uint16_t>(minutes / 60),
                  static_cast<std::uint16_t>(minutes % 60),
                  0,
                  0};
  SystemTimeToOleDate(time, ole);
  return ole;
}

// Draws a name for every contact and the other fields by chance, so that the store holds sparse
// and full entries side by side. n is the contact's index and goes into the e-mail and web
// addresses to keep them distinct when names repeat.
pim::PimItemValues Contact(Dice& dice, std::size_t n) {
  pim::PimItemValues item(kPimFolderContacts);
  std::string_view first = dice.Pick(kFirstNames);
  std::string_view last = dice.Pick(kLastNames);
  item.SetText(P::kFirstName, Text(first));
  item.SetText(P::kLastName, Text(last));
  if (dice.OneIn(6))
    item.SetText(P::kTitle, dice.OneIn(2) ? u"Dr." : u"Ms.");
  if (dice.OneIn(8))
    item.SetText(P::kSpouse, Text(dice.Pick(kFirstNames)));
  if (dice.OneIn(10))
    item.SetText(P::kChildren, Text(dice.Pick(kFirstNames)));
  // Work details come as a group: about two contacts in three have a company, and those also get a
  // business number, job title, department, office and e-mail address.
  if (!dice.OneIn(3)) {
    std::string_view company = dice.Pick(kCompanies);
    item.SetText(P::kCompanyName, Text(company));
    item.SetText(P::kBusinessTelephoneNumber, PhoneNumber(dice));
    item.SetText(P::kJobTitle, dice.OneIn(2) ? u"Engineer" : u"Sales Manager");
    item.SetText(P::kDepartment, dice.OneIn(2) ? u"Research" : u"Sales");
    item.SetText(P::kOfficeLocation, Text("B-" + std::to_string(1 + dice.Below(40))));
    std::string email = std::string(first.substr(0, 1)) + "." + std::string(last) +
                        std::to_string(n) + "@example.com";
    // Blanks and apostrophes from last names would not suit a plain address, so "van Dijk" turns
    // into "van-Dijk" and "O'Brien" into "O-Brien".
    for (char& c : email)
      c = c == ' ' || c == '\'' ? '-' : c;
    item.SetText(P::kEmail1Address, Text(email));
    item.SetText(P::kBusinessAddressStreet, Text(std::to_string(1 + dice.Below(200)) + " " +
                                                 std::string(dice.Pick(kStreets))));
    item.SetText(P::kBusinessAddressCity, Text(dice.Pick(kCities)));
    if (dice.OneIn(4))
      item.SetText(P::kBusinessFaxNumber, PhoneNumber(dice));
    if (dice.OneIn(5))
      item.SetText(P::kAssistantName, Text(dice.Pick(kFirstNames)));
  }
  // Home and mobile numbers are drawn independently of the company, so about one contact in 36
  // (1/3 * 1/4 * 1/3) has no phone number at all.
  if (!dice.OneIn(4))
    item.SetText(P::kHomeTelephoneNumber, PhoneNumber(dice));
  if (!dice.OneIn(3))
    item.SetText(P::kMobileTelephoneNumber, PhoneNumber(dice));
  if (dice.OneIn(3)) {
    item.SetText(P::kHomeAddressStreet,
                 Text(std::to_string(1 + dice.Below(90)) + " " + std::string(dice.Pick(kStreets))));
    item.SetText(P::kHomeAddressCity, Text(dice.Pick(kCities)));
  }
  if (dice.OneIn(4))
    item.SetText(P::kEmail2Address, Text("home" + std::to_string(n) + "@mail.example"));
  if (dice.OneIn(5))
    item.SetText(P::kWebPage, Text("https://www.example.org/~" + std::to_string(n)));
  if (dice.OneIn(4))
    item.SetText(P::kBody, Text(dice.Pick(kNotes)));
  if (dice.OneIn(3))
    item.SetText(P::kCategories, Text(dice.Pick(kCategories)));
  return item;
}

// Sets subject, location, start and end on each appointment; category and notes are optional.
// Start and end always fall on the same day.
pim::PimItemValues Appointment(Dice& dice) {
  pim::PimItemValues item(kPimFolderCalendar);
  item.SetText(P::kSubject, Text(dice.Pick(kMeetingSubjects)));
  item.SetText(P::kLocation, Text(dice.Pick(kLocations)));
  if (dice.OneIn(3))
    item.SetText(P::kCategories, Text(dice.Pick(kCategories)));
  if (dice.OneIn(2))
    item.SetText(P::kBody, Text(dice.Pick(kNotes)));
  // Several years around the handheld's time, on five-minute marks.
  int year = 2006 + static_cast<int>(dice.Below(6));
  int month = 1 + static_cast<int>(dice.Below(12));
  // Stopping at 28 gives a valid date in every month, February included.
  int day = 1 + static_cast<int>(dice.Below(28));
  // The draw has 12 * 13 = 156 steps of five minutes, so starts run from 7:00 to 420 + 5 * 155 =
  // 1195 minutes, which is 19:55.
  int start = 7 * 60 + 5 * static_cast<int>(dice.Below(12 * 13));
  // Lengths run from 30 minutes to 3 hours in half-hour steps.
  int length = 30 * (1 + static_cast<int>(dice.Below(6)));
  item.SetDate(P::kStart, OleDay(year, month, day, start));
  // The end is built on the start's day, so it has to stay before midnight. The latest start plus
  // the longest length is 22:55; the cap at 23:55 holds the rule if the ranges above grow.
  item.SetDate(P::kEnd, OleDay(year, month, day, std::min(start + length, 23 * 60 + 55)));
  return item;
}

// Draws a subject, optional notes and category, and one of four equally likely date patterns.
// Dates are whole days, passed with 0 minutes.
pim::PimItemValues Task(Dice& dice) {
  pim::PimItemValues item(kPimFolderTasks);
  item.SetText(P::kSubject, Text(dice.Pick(kTaskSubjects)));
  if (dice.OneIn(3))
    item.SetText(P::kBody, Text(dice.Pick(kNotes)));
  if (dice.OneIn(4))
    item.SetText(P::kCategories, Text(dice.Pick(kCategories)));
  int year = 2007 + static_cast<int>(dice.Below(3));
  int month = 1 + static_cast<int>(dice.Below(12));
  // The day stops at 20 because a due date may lie 7 days later: 27 at most, still inside every
  // month.
  int day = 1 + static_cast<int>(dice.Below(20));
  // Tasks with both dates, with only one of them, and with none.
  switch (dice.Below(4)) {
    case 0:
      item.SetDate(P::kStartDate, OleDay(year, month, day, 0));
      item.SetDate(P::kDueDate, OleDay(year, month, day + 7, 0));
      break;
    case 1:
      item.SetDate(P::kDueDate, OleDay(year, month, day, 0));
      break;
    case 2:
      item.SetDate(P::kStartDate, OleDay(year, month, day, 0));
      break;
    default:
      break;
  }
  return item;
}

}  // namespace

bool WriteDemoPim(const std::filesystem::path& deviceFolder, const DemoPimCounts& counts,
                  std::string& error) {
  auto writer = pim::PimStoreWriter::Open(pim::PimDatabasePath(deviceFolder), error);
  if (!writer || !writer->Begin(error))
    return false;
  // Created once for the whole run, so appointments continue the draws where the contacts stopped,
  // and another number of contacts also changes the appointments and tasks.
  Dice dice;
  // Each loop tests ok before its counter, so the first failed Add ends its loop and skips those
  // after it, and error keeps the reason of that failure.
  bool ok = true;
  for (std::size_t i = 0; ok && i < counts.contacts; ++i)
    ok = writer->Add(Contact(dice, i), error);
  for (std::size_t i = 0; ok && i < counts.appointments; ++i)
    ok = writer->Add(Appointment(dice), error);
  for (std::size_t i = 0; ok && i < counts.tasks; ++i)
    ok = writer->Add(Task(dice), error);
  // Takes back the items added before the failure, so the store receives either the full set or
  // nothing from this run.
  if (!ok) {
    writer->Rollback();
    return false;
  }
  return writer->Commit(error);
}

}  // namespace kovra::demo
