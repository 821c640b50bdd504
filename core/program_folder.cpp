/*
 * Cuts a copy of the module path in place, in process-wide storage; a file directly under the root
 * leaves it empty.
 */
#include "core/program_folder.h"

#include "core/text.h"

namespace kovra {

char16_t programFolder[kModulePathUnits] = {};

void DeriveProgramFolder(const char16_t* modulePath) {
  CopyText(programFolder, modulePath);
  std::size_t cut = TextLength(programFolder);
  while (cut > 0 && programFolder[cut - 1] != u'\\') --cut;
  if (cut > 0) programFolder[cut - 1] = 0;
}

}  // namespace kovra
