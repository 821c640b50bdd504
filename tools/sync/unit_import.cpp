#include "tools/sync/unit_import.h"

#include <algorithm>
#include <cstdint>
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

namespace {

// What the import of the unit reads, for the batch's bound on bytes: the range of an mbox, the
// stamped size of a file, or the size of one not stamped (0 for a folder, counted as one file).
std::uint64_t BytesOfUnit(const ImportUnit& unit, const import::MboxRange& range) {
  if (range.end >= 0)
    return static_cast<std::uint64_t>(range.end) > range.begin
               ? static_cast<std::uint64_t>(range.end) - range.begin
               : 0;
  if (unit.stamp)
    return static_cast<std::uint64_t>(std::max<std::int64_t>(unit.stamp->size, 0));
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(FileOfUnit(unit), ec);
  return ec ? 0 : size;
}

}  // namespace

kovra::import::ImportResult ImportOneUnit(import::StoreSession& session, const ImportUnit& unit,
                                          const import::MessagingImportOptions& options,
                                          const import::MboxRange& range) {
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
      BytesOfUnit(unit, range));
}

}  // namespace kovra::sync
