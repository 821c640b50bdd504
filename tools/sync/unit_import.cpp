#include "tools/sync/unit_import.h"

#include "tools/import/pim/pim_import.h"
#include "tools/import/programs/program_import.h"

namespace kovra::sync {

std::filesystem::path FileOfUnit(const ImportUnit& unit) {
  std::error_code ec;
  return std::filesystem::is_directory(unit.path, ec) ? unit.path / "mbox" : unit.path;
}

kovra::import::ImportResult ImportWholeUnit(const std::filesystem::path& device,
                                            const ImportUnit& unit,
                                            const import::MessagingImportOptions& options) {
  if (unit.kind == UnitKind::kPim)
    return import::ImportPimSource(device, unit.path);
  if (unit.kind == UnitKind::kProgram)
    return import::ImportProgramSource(device, unit.path, options);
  return import::ImportMessagingSource(device, unit.path, options);
}

}  // namespace kovra::sync
