#pragma once
// The device's personal-information store as the logic sees it: an application object that
// logs on, hands out its default folders (calendar, contacts, tasks), each folder's item
// collection with a count and 1-based positions in store order, and the items' properties.
// Texts are UTF-16; dates are OLE automation dates (days since 30 December 1899, local time),
// kNoDateOle for a missing date. The Linux implementation is platform/pim (SQLite).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/system_time.h"

namespace kovra {

enum PimFolderKind : std::int32_t {
  kPimFolderCalendar = 9,
  kPimFolderContacts = 10,
  kPimFolderTasks = 13,
};

// The date the store gives for a missing one: 1 January 4501.
inline constexpr double kNoDateOle = 949998.0;

// Every property the store keeps, of all three kinds of item. A folder answers only the
// properties of its own kind; any other reads as empty (or kNoDateOle).
enum class PimProperty : std::uint8_t {
  // Contacts.
  kFirstName,
  kMiddleName,
  kLastName,
  kTitle,
  kSuffix,
  kChildren,
  kSpouse,
  kHomeTelephoneNumber,
  kHome2TelephoneNumber,
  kHomeFaxNumber,
  kHomeAddressStreet,
  kHomeAddressCity,
  kHomeAddressState,
  kHomeAddressPostalCode,
  kHomeAddressCountry,
  kCompanyName,
  kDepartment,
  kJobTitle,
  kOfficeLocation,
  kBusinessTelephoneNumber,
  kBusiness2TelephoneNumber,
  kBusinessFaxNumber,
  kBusinessAddressStreet,
  kBusinessAddressCity,
  kBusinessAddressState,
  kBusinessAddressPostalCode,
  kBusinessAddressCountry,
  kAssistantName,
  kAssistantTelephoneNumber,
  kMobileTelephoneNumber,
  kPagerNumber,
  kCarTelephoneNumber,
  kEmail1Address,
  kEmail2Address,
  kEmail3Address,
  kWebPage,
  // Shared by contacts, appointments and tasks.
  kBody,
  kCategories,
  // Appointments and tasks.
  kSubject,
  // Appointments.
  kLocation,
  kStart,
  kEnd,
  // Tasks.
  kStartDate,
  kDueDate,
};

inline constexpr std::size_t kPimPropertyCount =
    static_cast<std::size_t>(PimProperty::kDueDate) + 1;

// One property of a folder's items, in the folder's column order.
struct PimPropertyInfo {
  PimProperty property;
  const char* name;    // the property's name, e.g. "BusinessTelephoneNumber"
  const char* column;  // its column in the store, e.g. "business_telephone_number"
  bool isDate;
};

// The properties a folder's items carry, in store column order; empty for an unknown kind.
std::span<const PimPropertyInfo> PimFolderProperties(PimFolderKind kind);

// One item of a collection. Valid until the collection hands out another item or ends.
class PimItem {
 public:
  virtual ~PimItem() = default;
  // The text of a property, zero-terminated (data()[size()] == 0); empty when absent or of
  // another kind. Valid until the item is asked for another text or the collection hands
  // out another item, so that a store need never hold more than one text of an item.
  virtual std::u16string_view Text(PimProperty property) = 0;
  // The OLE date of a property; kNoDateOle when absent or of another kind.
  virtual double Date(PimProperty property) = 0;
  // Shows the item in the device's personal-information viewer; false when there is none.
  virtual bool Display() = 0;
};

// A folder's items, by 1-based position in store order. The positions stay the same for as
// long as the store is not changed, so a position kept by a search opens the same item later.
class PimItemCollection {
 public:
  virtual ~PimItemCollection() = default;
  virtual std::int32_t Count() = 0;
  // The item at a position from 1 to Count(); null when there is none or it cannot be read.
  // Asking for the positions in rising order reads the store in one pass.
  virtual PimItem* Item(std::int32_t position) = 0;
};

class PimFolder {
 public:
  virtual ~PimFolder() = default;
  virtual PimFolderKind Kind() const = 0;
  // Null when the store cannot list the folder. Every property of every item can be read.
  std::unique_ptr<PimItemCollection> Items() { return Items({}); }
  // The same, for a caller that reads `walked` of every item it is handed: the store may read
  // just those in its pass over the folder and any other property alone when it is asked for.
  // Empty: every property of the folder is walked.
  virtual std::unique_ptr<PimItemCollection> Items(std::span<const PimProperty> walked) = 0;
};

// The store's application object.
class PimStore {
 public:
  virtual ~PimStore() = default;
  // Opens the store for reading; false when it is missing or cannot be opened.
  virtual bool Logon() = 0;
  // Closes the store; nothing happens when it is not open.
  virtual void Logoff() = 0;
  // Null when not logged on or the kind is not one of the three folders.
  virtual std::unique_ptr<PimFolder> GetDefaultFolder(PimFolderKind kind) = 0;
};

// Splits an OLE date into calendar fields, as the store's clients read its dates: the time of
// day is rounded to the nearest second. False, with out zeroed, for a date outside the years
// 100 to 9999 or not a number.
bool OleDateToSystemTime(double oleDate, SystemTime& out);

// The reverse, for writers of the store; day of week and milliseconds are ignored. False for
// fields out of range.
bool SystemTimeToOleDate(const SystemTime& time, double& out);

// The store the logic uses: null until the front end installs one (tests install their own).
PimStore* InstalledPimStore();
void InstallPimStore(PimStore* store);

}  // namespace kovra
