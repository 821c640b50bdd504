#pragma once
// The device's messaging store as the searches see it: a logon gives a session; the session
// lists the message stores (e-mail accounts and the "SMS" store) in a table; a store hands out
// the entry ids of its folders as properties; a folder lists its messages' entry ids row by row;
// a message is opened by its entry id and read property by property, and its raw text (header
// lines, a blank line, the body, as bytes) through a stream. Everything that is opened is
// closed by destroying it; a logon ends when its session is destroyed.
//
// A value comes back with the tag asked only when the object has it; an absent value comes back
// with the same property id and the error type, so callers test the tag before they use one.
// The Linux implementation is platform/messaging (SQLite).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/file_time.h"

namespace kovra {

using PropertyTag = std::uint32_t;

// The type half of a tag.
inline constexpr std::uint32_t kPropertyTypeLong = 0x0003;
inline constexpr std::uint32_t kPropertyTypeError = 0x000A;
inline constexpr std::uint32_t kPropertyTypeUnicode = 0x001F;
inline constexpr std::uint32_t kPropertyTypeTime = 0x0040;
inline constexpr std::uint32_t kPropertyTypeBinary = 0x0102;

constexpr std::uint32_t PropertyTypeOf(PropertyTag tag) {
  return tag & 0xFFFF;
}
// The tag an absent value comes back with.
constexpr PropertyTag ErrorTagOf(PropertyTag tag) {
  return (tag & 0xFFFF0000u) | kPropertyTypeError;
}

inline constexpr PropertyTag PR_ENTRYID = 0x0FFF0102;
inline constexpr PropertyTag PR_DISPLAY_NAME_W = 0x3001001F;
inline constexpr PropertyTag PR_SUBJECT_W = 0x0037001F;
inline constexpr PropertyTag PR_SENDER_NAME_W = 0x0C1A001F;
inline constexpr PropertyTag PR_SENDER_EMAIL_ADDRESS_W = 0x0C1F001F;
inline constexpr PropertyTag PR_MESSAGE_DELIVERY_TIME = 0x0E060040;
inline constexpr PropertyTag PR_MESSAGE_FLAGS = 0x0E070003;
// Where a message lives: its folder's and its store's entry ids.
inline constexpr PropertyTag PR_PARENT_ENTRYID = 0x0E090102;
inline constexpr PropertyTag PR_STORE_ENTRYID = 0x0FFB0102;
// The store's folder entry ids, in the order the searches walk the folders.
inline constexpr PropertyTag kInboxEntryIdTag = 0x81060102;
inline constexpr PropertyTag PR_IPM_OUTBOX_ENTRYID = 0x35E20102;
inline constexpr PropertyTag kDraftsEntryIdTag = 0x81040102;
inline constexpr PropertyTag PR_IPM_SENTMAIL_ENTRYID = 0x35E40102;
inline constexpr PropertyTag PR_IPM_WASTEBASKET_ENTRYID = 0x35E30102;
// A message's raw text, opened only as a stream.
inline constexpr PropertyTag kRawTextTag = 0x81030102;

// Message flag: the message was never sent, so it has no delivery to speak of.
inline constexpr std::int32_t MSGFLAG_UNSENT = 0x8;

// The longest raw-text read a stream answers at once.
inline constexpr std::size_t kRawTextReadBytes = 1024;

// One property value, as the store hands it out. Only the member of the tag's type is set.
struct PropertyValue {
  PropertyTag tag = 0;
  std::int32_t number = 0;          // kPropertyTypeLong
  FileTime time = 0;                // kPropertyTypeTime, universal time
  std::u16string text;              // kPropertyTypeUnicode
  std::vector<std::uint8_t> bytes;  // kPropertyTypeBinary
};

// One row of a table: its columns, in the table's column order.
struct TableRow {
  std::vector<PropertyValue> columns;
};

// A table read row by row.
class MessageTable {
 public:
  virtual ~MessageTable() = default;
  // Fetches the next row; false when there is none (the end, or a failed read).
  virtual bool QueryRow(TableRow& row) = 0;
};

// Something with properties: a store or a message.
class PropertyHolder {
 public:
  virtual ~PropertyHolder() = default;
  // One value per tag asked, in the order asked, an absent one with ErrorTagOf(tag). False
  // when the call itself failed; values is then empty.
  virtual bool GetProps(std::span<const PropertyTag> tags, std::vector<PropertyValue>& values) = 0;
  // What GetOneProp gives. A holder that keeps its values at hand overrides it to fill value in
  // place, reusing the memory value already holds: the searches read a few properties of every
  // message.
  virtual bool GetOne(PropertyTag tag, PropertyValue& value);
};

// The second way to read one property: true only when the value came back with the tag asked;
// value is left alone otherwise.
bool GetOneProp(PropertyHolder& holder, PropertyTag tag, PropertyValue& value);

// A raw-text stream.
class RawTextStream {
 public:
  virtual ~RawTextStream() = default;
  // Reads up to min(bytes, kRawTextReadBytes) bytes; gives the count read, 0 at the end, -1 on
  // a failed read.
  virtual std::int64_t Read(void* buffer, std::size_t bytes) = 0;
  // The first min(bytes, size) bytes of a stream not yet read, at once: what reads of
  // kRawTextReadBytes from the start up to `bytes` give when none fails. False, with nothing
  // read, when the stream cannot answer so; it is then read as before.
  virtual bool ReadStart(void* /*buffer*/, std::size_t /*bytes*/, std::size_t& got) {
    got = 0;
    return false;
  }
};

class MessageFolder {
 public:
  virtual ~MessageFolder() = default;
  // The folder's messages, one row each, whose only column is the message's PR_ENTRYID. Null
  // when the folder cannot be read.
  virtual std::unique_ptr<MessageTable> GetContentsTable() = 0;
};

class Message : public PropertyHolder {
 public:
  // Null when the message has no raw text or it cannot be read.
  virtual std::unique_ptr<RawTextStream> OpenRawText() = 0;
};

class MessageStoreHandle : public PropertyHolder {
 public:
  // A folder of this store by the entry id its folder property gives; null when there is none.
  virtual std::unique_ptr<MessageFolder> OpenFolder(std::span<const std::uint8_t> entryId) = 0;
};

// One logon. Objects opened through it stay usable after it ends, but every search ends them
// first, as the store expects of its callers.
class MessageSession {
 public:
  virtual ~MessageSession() = default;
  // The stores, one row each, whose columns are PR_ENTRYID then PR_DISPLAY_NAME_W. Null when
  // the table cannot be read.
  virtual std::unique_ptr<MessageTable> GetStoresTable() = 0;
  // Null when no store has this entry id.
  virtual std::unique_ptr<MessageStoreHandle> OpenStore(std::span<const std::uint8_t> entryId) = 0;
  // Any message of any store by its entry id; null when there is none.
  virtual std::unique_ptr<Message> OpenMessage(std::span<const std::uint8_t> entryId) = 0;
};

class MessageStoreService {
 public:
  virtual ~MessageStoreService() = default;
  // Null when there is no store to log on to (missing or unreadable).
  virtual std::unique_ptr<MessageSession> Logon() = 0;
};

// The store the searches read; null until a device installs one, which the searches take as a
// failed logon.
MessageStoreService* InstalledMessageStore();
void InstallMessageStore(MessageStoreService* service);

// What the messaging application shows of one message.
struct DisplayedMessage {
  std::u16string storeName;   // empty when the store cannot be named
  std::u16string folderName;  // "Inbox", "Outbox", ...; empty when the folder is not known
  std::u16string subject;
  std::u16string senderName;
  std::u16string senderAddress;
  bool hasDeliveryTime = false;
  FileTime deliveryTime = 0;  // universal
  std::int32_t flags = 0;
  std::vector<std::uint8_t> rawText;
};

// The messaging application's viewer, installed by the front end that can show a message.
class MessageViewer {
 public:
  virtual ~MessageViewer() = default;
  virtual void ShowMessage(const DisplayedMessage& message) = 0;
};

void InstallMessageViewer(MessageViewer* viewer);

// Shows the message of this entry id in the messaging application. False, quietly, when no
// store or no viewer is installed or the message cannot be opened.
bool MailDisplayMessage(const std::uint8_t* entryId, std::uint32_t byteCount);

}  // namespace kovra
