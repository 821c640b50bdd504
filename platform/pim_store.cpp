/*
 * Maps each folder kind to a static table of its properties, converts dates between OLE day
 * numbers and calendar fields, and keeps the installed store pointer. Both conversions go through
 * FILETIME, which starts in 1601, so they move earlier dates forward by whole 400-year blocks and
 * take the same blocks off the result. They work in whole seconds and share the day constants, so
 * a change to one direction has to be matched in the other.
 */
#include "platform/pim_store.h"

#include <cmath>

#include "core/file_time.h"

namespace kovra {
namespace {

// Not owned: nothing here deletes it, so the installer keeps the object alive while it is
// installed.
PimStore* installedPimStore = nullptr;

using P = PimProperty;

constexpr PimPropertyInfo kContactProperties[] = {
    {P::kFirstName, "FirstName", "first_name", false},
    {P::kMiddleName, "MiddleName", "middle_name", false},
    {P::kLastName, "LastName", "last_name", false},
    {P::kTitle, "Title", "title", false},
    {P::kSuffix, "Suffix", "suffix", false},
    {P::kChildren, "Children", "children", false},
    {P::kSpouse, "Spouse", "spouse", false},
    {P::kHomeTelephoneNumber, "HomeTelephoneNumber", "home_telephone_number", false},
    {P::kHome2TelephoneNumber, "Home2TelephoneNumber", "home2_telephone_number", false},
    {P::kHomeFaxNumber, "HomeFaxNumber", "home_fax_number", false},
    {P::kHomeAddressStreet, "HomeAddressStreet", "home_address_street", false},
    {P::kHomeAddressCity, "HomeAddressCity", "home_address_city", false},
    {P::kHomeAddressState, "HomeAddressState", "home_address_state", false},
    {P::kHomeAddressPostalCode, "HomeAddressPostalCode", "home_address_postal_code", false},
    {P::kHomeAddressCountry, "HomeAddressCountry", "home_address_country", false},
    {P::kCompanyName, "CompanyName", "company_name", false},
    {P::kDepartment, "Department", "department", false},
    {P::kJobTitle, "JobTitle", "job_title", false},
    {P::kOfficeLocation, "OfficeLocation", "office_location", false},
    {P::kBusinessTelephoneNumber, "BusinessTelephoneNumber", "business_telephone_number", false},
    {P::kBusiness2TelephoneNumber, "Business2TelephoneNumber", "business2_telephone_number", false},
    {P::kBusinessFaxNumber, "BusinessFaxNumber", "business_fax_number", false},
    {P::kBusinessAddressStreet, "BusinessAddressStreet", "business_address_street", false},
    {P::kBusinessAddressCity, "BusinessAddressCity", "business_address_city", false},
    {P::kBusinessAddressState, "BusinessAddressState", "business_address_state", false},
    {P::kBusinessAddressPostalCode, "BusinessAddressPostalCode", "business_address_postal_code",
     false},
    {P::kBusinessAddressCountry, "BusinessAddressCountry", "business_address_country", false},
    {P::kAssistantName, "AssistantName", "assistant_name", false},
    {P::kAssistantTelephoneNumber, "AssistantTelephoneNumber", "assistant_telephone_number", false},
    {P::kMobileTelephoneNumber, "MobileTelephoneNumber", "mobile_telephone_number", false},
    {P::kPagerNumber, "PagerNumber", "pager_number", false},
    {P::kCarTelephoneNumber, "CarTelephoneNumber", "car_telephone_number", false},
    {P::kEmail1Address, "Email1Address", "email1_address", false},
    {P::kEmail2Address, "Email2Address", "email2_address", false},
    {P::kEmail3Address, "Email3Address", "email3_address", false},
    {P::kWebPage, "WebPage", "web_page", false},
    {P::kBody, "Body", "body", false},
    {P::kCategories, "Categories", "categories", false},
};

// Rows follow column order, not enum order: kCategories comes before kBody here, while the enum
// has them the other way round.
constexpr PimPropertyInfo kAppointmentProperties[] = {
    {P::kSubject, "Subject", "subject", false},
    {P::kLocation, "Location", "location", false},
    {P::kCategories, "Categories", "categories", false},
    {P::kStart, "Start", "start", true},
    {P::kEnd, "End", "end", true},
    {P::kBody, "Body", "body", false},
};

constexpr PimPropertyInfo kTaskProperties[] = {
    {P::kSubject, "Subject", "subject", false}, {P::kStartDate, "StartDate", "start_date", true},
    {P::kDueDate, "DueDate", "due_date", true}, {P::kCategories, "Categories", "categories", false},
    {P::kBody, "Body", "body", false},
};

constexpr std::int64_t kSecondsPerDay = 86400;
// OLE day 0 is 30 December 1899; FILETIME starts on 1 January 1601, OLE day -109205.
constexpr std::int64_t kOleDayOf1601 = -109205;
// 400 Gregorian years, a whole number of weeks: moving a date by them keeps its weekday.
constexpr std::int64_t kDaysPer400Years = 146097;
// 1 January 100 and the day after 31 December 9999, the range the store's clients accept.
constexpr double kFirstOleDate = -657434.0;
constexpr double kEndOleDate = 2958466.0;

}  // namespace

// The spans point at static tables, so a caller may keep one for as long as it likes.
std::span<const PimPropertyInfo> PimFolderProperties(PimFolderKind kind) {
  switch (kind) {
    case kPimFolderContacts:
      return kContactProperties;
    case kPimFolderCalendar:
      return kAppointmentProperties;
    case kPimFolderTasks:
      return kTaskProperties;
  }
  // The enum has a fixed underlying type, so a cast can bring in any 32-bit value; a kind outside
  // the three cases ends here with an empty span.
  return {};
}

// The result is built in a local and copied to out last, so a failure at any step leaves zeros.
// kNoDateOle (949998) lies inside the accepted range and converts to an ordinary 1 January 4501; a
// caller that treats it as missing has to compare before converting.
bool OleDateToSystemTime(double oleDate, SystemTime& out) {
  out = SystemTime{};
  if (!(oleDate >= kFirstOleDate && oleDate < kEndOleDate))
    return false;  // NaN fails too
  // Before day 0 the fraction still counts forward from midnight: -1.25 is 29 December 1899,
  // 06:00.
  double whole = std::trunc(oleDate);
  std::int64_t day = static_cast<std::int64_t>(whole);
  // Rounding can give a full 86400: 1.999999 leaves 86399.91 seconds, which become 86400, and the
  // sum below carries them into midnight of day 2.
  std::int64_t seconds = std::llround(std::fabs(oleDate - whole) * kSecondsPerDay);
  // Days before 1601 are split as the same day 400 years (or a multiple) later.
  std::int64_t shiftedYears = 0;
  // At most four rounds are needed: the earliest day, -657434, becomes -73046, which is in the
  // year 1700.
  while (day < kOleDayOf1601) {
    day += kDaysPer400Years;
    shiftedYears += 400;
  }
  FileTime time = static_cast<FileTime>((day - kOleDayOf1601) * kSecondsPerDay + seconds) *
                  kFileTimeTicksPerSecond;
  SystemTime fields{};
  // The second test catches a time in the last half second of 31 December 9999, which passes the
  // range check but rounds up into the year 10000.
  if (!FileTimeToSystemTime(time, fields) || fields.year - shiftedYears > 9999)
    return false;
  fields.year = static_cast<std::uint16_t>(fields.year - shiftedYears);
  fields.milliseconds = 0;
  out = fields;
  return true;
}

// On failure out keeps its old value, unlike in OleDateToSystemTime.
bool SystemTimeToOleDate(const SystemTime& time, double& out) {
  if (time.year < 100 || time.year > 9999)
    return false;
  SystemTime shifted = time;
  shifted.milliseconds = 0;
  std::int64_t shiftedDays = 0;
  // Leap years repeat every 400 years, so 29 February stays a valid date: 1200 goes to 1600 and
  // then 2000, adding two blocks to shiftedDays.
  while (shifted.year < 1601) {
    shifted.year = static_cast<std::uint16_t>(shifted.year + 400);
    shiftedDays += kDaysPer400Years;
  }
  FileTime fileTime = 0;
  if (!SystemTimeToFileTime(shifted, fileTime))
    return false;
  auto seconds = static_cast<std::int64_t>(fileTime / kFileTimeTicksPerSecond);
  std::int64_t day = seconds / kSecondsPerDay + kOleDayOf1601 - shiftedDays;
  double fraction = static_cast<double>(seconds % kSecondsPerDay) / kSecondsPerDay;
  // Before day 0 the time of day is subtracted: 06:00 on 29 December 1899 is day -1 with fraction
  // 0.25, so -1.25. Adding it would give -0.75, which reads back as 18:00 on 30 December.
  out = day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
  return true;
}

PimStore* InstalledPimStore() {
  return installedPimStore;
}
void InstallPimStore(PimStore* store) {
  installedPimStore = store;
}

}  // namespace kovra
