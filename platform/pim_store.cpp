#include "platform/pim_store.h"

#include <cmath>

namespace kovra {
namespace {

PimStore* installedStore = nullptr;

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

// OLE day 0 is 30 December 1899; the Unix epoch is OLE day 25569.
constexpr std::int64_t kOleDayOfUnixEpoch = 25569;
constexpr std::int64_t kSecondsPerDay = 86400;
// 1 January 100 and the day after 31 December 9999, the range the store's clients accept.
constexpr double kFirstOleDate = -657434.0;
constexpr double kEndOleDate = 2958466.0;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeapYear(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::span<const PimPropertyInfo> PimFolderProperties(PimFolderKind kind) {
  switch (kind) {
    case kPimFolderContacts:
      return kContactProperties;
    case kPimFolderCalendar:
      return kAppointmentProperties;
    case kPimFolderTasks:
      return kTaskProperties;
  }
  return {};
}

bool OleDateToSystemTime(double oleDate, SystemTime& out) {
  out = SystemTime{};
  if (!(oleDate >= kFirstOleDate && oleDate < kEndOleDate))
    return false;  // NaN fails too
  // Before day 0 the fraction still counts forward from midnight: -1.25 is 29 December 1899,
  // 06:00.
  double whole = std::trunc(oleDate);
  std::int64_t day = static_cast<std::int64_t>(whole);
  std::int64_t seconds = std::llround(std::fabs(oleDate - whole) * kSecondsPerDay);
  if (seconds == kSecondsPerDay) {
    seconds = 0;
    ++day;
  }
  std::int64_t year;
  unsigned month, dayOfMonth;
  CivilFromDays(day - kOleDayOfUnixEpoch, year, month, dayOfMonth);
  if (year > 9999)
    return false;
  out.year = static_cast<std::uint16_t>(year);
  out.month = static_cast<std::uint16_t>(month);
  out.day = static_cast<std::uint16_t>(dayOfMonth);
  // Day 0 was a Saturday.
  out.dayOfWeek = static_cast<std::uint16_t>(((day % 7) + 7 + 6) % 7);
  out.hour = static_cast<std::uint16_t>(seconds / 3600);
  out.minute = static_cast<std::uint16_t>(seconds / 60 % 60);
  out.second = static_cast<std::uint16_t>(seconds % 60);
  return true;
}

bool SystemTimeToOleDate(const SystemTime& time, double& out) {
  if (time.year < 100 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > DaysInMonth(time.year, time.month) || time.hour > 23 || time.minute > 59 ||
      time.second > 59) {
    return false;
  }
  std::int64_t day = DaysFromCivil(time.year, time.month, time.day) + kOleDayOfUnixEpoch;
  double fraction =
      static_cast<double>(time.hour * 3600 + time.minute * 60 + time.second) / kSecondsPerDay;
  out = day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
  return true;
}

PimStore* InstalledPimStore() {
  return installedStore;
}
void InstallPimStore(PimStore* store) {
  installedStore = store;
}

}  // namespace kovra
