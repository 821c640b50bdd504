/*
 * Prints the fields without checking their ranges; even with all eight at 65535 the text takes 65
 * characters, which the 80-byte buffer holds.
 */
#include "core/system_time.h"

#include <cstdio>
#include <ostream>

namespace kovra {

void PrintTo(const SystemTime& time, std::ostream* out) {
  char text[80];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u (day %u of the week)",
                unsigned{time.year}, unsigned{time.month}, unsigned{time.day}, unsigned{time.hour},
                unsigned{time.minute}, unsigned{time.second}, unsigned{time.milliseconds},
                unsigned{time.dayOfWeek});
  *out << text;
}

}  // namespace kovra
