#include "app/file_time_text.h"

#include "core/file_time.h"
#include "core/text.h"

namespace kovra {

void FormatFileTime(OpenFile& file, char16_t* text, std::size_t textUnits) {
  SystemTime local{};
  if (!FileTimeToSystemTime(Core().UniversalToLocal(file.LastWriteTime()), local))
    return;
  AppendDecimal(text, textUnits, local.month);
  AppendText(text, textUnits, u"\\");
  AppendDecimal(text, textUnits, local.day);
  AppendText(text, textUnits, u"\\");
  AppendDecimal(text, textUnits, local.year);
  AppendText(text, textUnits, u" ");
  AppendDecimal(text, textUnits, local.hour);
  AppendText(text, textUnits, local.minute < 10 ? u":0" : u":");
  AppendDecimal(text, textUnits, local.minute);
}

}  // namespace kovra
