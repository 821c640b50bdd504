#include "tools/sync/unit_import.h"

#include <optional>
#include <system_error>

#include "tools/import/file_reading.h"
#include "tools/import/pim/pim_import.h"
#include "tools/import/programs/program_import.h"

namespace kovra::sync {

std::filesystem::path FileOfUnit(const ImportUnit& unit) {
  // A unit the walk stamped is a file; a bundle is a folder.
  if (unit.stamp)
    return unit.path;
  std::error_code ec;
  return std::filesystem::is_directory(unit.path, ec) ? unit.path / "mbox" : unit.path;
}

kovra::import::ImportResult ImportOneUnit(import::StoreSession& session, const ImportUnit& unit,
                                          const import::MessagingImportOptions& options,
                                          std::uint64_t bytes, const import::MboxRange& range) {
  // A file the walk found through its folder is read only as that very file.
  std::optional<import::ListedFile> listing;
  if (unit.listed)
    listing.emplace(unit.path, *unit.listed);
  // A program's database is read by writers of its own, outside the session's batch.
  if (unit.kind == UnitKind::kProgram)
    return import::ImportProgramSource(session.device(), unit.path, options);
  return import::ImportFileInSession(
      session,
      [&](import::StoreSession& files) {
        if (unit.kind == UnitKind::kPim)
          return import::ImportPimSource(files, unit.path);
        return import::ImportMessagingSource(files, unit.path, options, range);
      },
      bytes);
}

}  // namespace kovra::sync
