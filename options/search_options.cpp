/*
 * Holds the shared options record, resets its choices and reads the typed file ending out of it
 * with a bounded length.
 */
#include "options/search_options.h"

#include "core/text.h"

namespace kovra {

SearchOptions searchOptions = {};

// The file, email, contact, call and SMS groups each start with a flag set, so the defaults pass
// their pages' rules of at least one box.
void ApplyDefaultOptions(SearchOptions& options) {
  options.fileWord = 1;
  options.fileExcel = 1;
  options.filePowerPoint = 0;
  options.filePhoto = 0;
  options.fileVideoMusic = 0;
  options.fileAllFiles = 0;
  options.fileCustomType = 0;
  options.taskText = 0;
  options.emailSender = 1;
  options.emailRecipients = 1;
  options.emailSubject = 1;
  options.emailContent = 0;
  options.emailDateLimit = 0;
  options.emailDateMode = kDateLimitBefore;
  options.appointmentText = 0;
  options.appointmentDateLimit = 0;
  options.appointmentDateMode = kDateLimitBefore;
  options.contactPersonal = 1;
  options.contactHome = 1;
  options.contactWork = 1;
  options.contactEmailWeb = 0;
  options.contactNotes = 0;
  options.contactCategories = 0;
  options.callMissed = 1;
  options.callIncoming = 1;
  options.callOutgoing = 1;
  options.smsSender = 1;
  options.smsContent = 0;
  options.smsDateLimit = 0;
  options.smsDateMode = kDateLimitBefore;
}

void CopyFileCustomTypeText(char16_t (&out)[kFileCustomTypeTextUnits],
                            const SearchOptions& options) {
  // The search for the terminator stops at ten units: "doc" gives 3 and is copied, while ten units
  // without a terminator give 10 and yield an empty text.
  const std::size_t length = TextLengthWithin(options.fileCustomTypeText, kFileCustomTypeTextUnits);
  if (length == kFileCustomTypeTextUnits) {
    out[0] = 0;
    return;
  }
  CopyTextUnits(out, kFileCustomTypeTextUnits, options.fileCustomTypeText, length);
}

}  // namespace kovra
