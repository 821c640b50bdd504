#pragma once
// All per-type search options in one process-wide record. The option pages edit it, the
// searches read it, and option.dat keeps an image of it between runs (options/options_image.h).
// Each field is prefixed with the type that reads it; the field order is the order on disk.

#include <cstddef>
#include <cstdint>

#include "core/system_time.h"

namespace kovra {

// The file ending the user typed: at most 9 characters and the terminator.
inline constexpr std::size_t kFileCustomTypeTextUnits = 10;

// Flags hold 0 or 1, the state of a check box. A record loaded from the file may hold other
// values and may break the rules the option pages enforce; the searches do not rely on them.
struct SearchOptions {
  std::int32_t fileWord;
  std::int32_t fileExcel;
  std::int32_t filePowerPoint;
  std::int32_t filePhoto;
  std::int32_t fileVideoMusic;
  std::int32_t fileAllFiles;
  std::int32_t fileCustomType;
  // Units after the terminator are kept as the record holds them. A damaged file may leave the
  // field without a terminator: read it only through CopyFileCustomTypeText or
  // TextLengthWithin.
  char16_t fileCustomTypeText[kFileCustomTypeTextUnits];
  std::int32_t taskText;
  std::int32_t emailSender;
  std::int32_t emailRecipients;
  std::int32_t emailSubject;
  std::int32_t emailContent;
  std::int32_t emailDateLimit;
  DateLimitMode emailDateMode;
  SystemTime emailDate;  // only year, month and day take part in the limit
  std::int32_t appointmentText;
  std::int32_t appointmentDateLimit;
  DateLimitMode appointmentDateMode;
  SystemTime appointmentDate;
  std::int32_t contactPersonal;
  std::int32_t contactHome;
  std::int32_t contactWork;
  std::int32_t contactEmailWeb;
  std::int32_t contactNotes;
  std::int32_t contactCategories;
  std::int32_t callMissed;
  std::int32_t callIncoming;
  std::int32_t callOutgoing;
  std::int32_t smsSender;
  std::int32_t smsContent;
  std::int32_t smsDateLimit;
  DateLimitMode smsDateMode;
  SystemTime smsDate;
};

// Zero until LoadOptions fills it when the main page opens.
extern SearchOptions searchOptions;

// Sets every flag and date mode to its default and keeps the typed file ending and the three
// limit days. Writes no file: callers save when they want to.
void ApplyDefaultOptions(SearchOptions& options = searchOptions);

// Copies the typed file ending into out. A field that holds no terminator within its units
// comes from a damaged file and is no text: it copies as empty, so no file matches it and the
// file page asks for an ending again.
void CopyFileCustomTypeText(char16_t (&out)[kFileCustomTypeTextUnits],
                            const SearchOptions& options = searchOptions);

}  // namespace kovra
