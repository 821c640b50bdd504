#pragma once
// The phone's call log as the logic sees it: a list of calls in log order, the most recent
// first, read one position at a time. The Linux implementation is platform/calls, over the
// device's stores/calllog.db.

#include <cstdint>
#include <memory>

#include "core/file_time.h"

namespace kovra {

enum CallDirection : std::uint32_t {
  kCallMissed = 0,
  kCallIncoming = 1,
  kCallOutgoing = 2,
};

// One entry of the log, in the order of the phone's own record. The texts belong to the open
// log and stay valid until its next Seek or Read, or until it is closed.
struct CallLogEntry {
  std::uint32_t size;       // set by the caller before a read: sizeof(CallLogEntry)
  FileTime startTime;       // universal time
  FileTime endTime;         // universal time
  std::uint32_t direction;  // a CallDirection
  std::uint32_t flags;
  std::uint32_t callerIdKind;
  const char16_t* number;    // never null; may be empty
  const char16_t* name;      // the caller's name from the contacts; null when the call has none
  const char16_t* nameType;  // which of the contact's numbers was used; null when none
  const char16_t* note;      // null when none
};

// An open call log. Destroying it closes it.
class OpenCallLog {
 public:
  virtual ~OpenCallLog() = default;
  // Moves to the entry at `position`, counted from the first entry of the log. False when
  // the position is past the last entry, or when the log cannot be read any further.
  virtual bool SeekFromBeginning(std::uint32_t position) = 0;
  // Reads the entry at the current position. False when entry.size is not
  // sizeof(CallLogEntry), or when the entry cannot be read.
  virtual bool Read(CallLogEntry& entry) = 0;
};

class CallLogService {
 public:
  virtual ~CallLogService() = default;
  // Null when the call log cannot be opened.
  virtual std::unique_ptr<OpenCallLog> Open() = 0;
};

// The front end installs the call log of its device before anything runs; tests install
// the one of a temporary device.
CallLogService& InstalledCallLogService();
void InstallCallLogService(CallLogService* service);

}  // namespace kovra
