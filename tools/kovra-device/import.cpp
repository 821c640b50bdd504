// kovra-device import: fills a device's stores from the files people already keep. Each source
// goes to the importer of its kind; a source that fails adds nothing and the others still
// import.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/import/messaging_import.h"
#include "tools/import/pim/pim_import.h"
#include "tools/kovra-device/subcommand.h"

namespace kovra::tool {
namespace {

namespace fs = std::filesystem;

// What the command line says about how to import, for every importer.
struct ImportSettings {
  import::MessagingImportOptions messaging;
};

// One importer per kind of source; the first that knows a source takes it.
struct Importer {
  bool (*knows)(const fs::path& source);
  // True when the whole source was imported; says what it did on out, what failed on err.
  bool (*run)(const fs::path& device, const fs::path& source, const ImportSettings& settings,
              std::ostream& out, std::ostream& err);
};

bool KnowsMessaging(const fs::path& source) {
  return import::MessagingSourceOf(source) != import::MessagingSource::kNone;
}

bool ImportMessaging(const fs::path& device, const fs::path& source, const ImportSettings& settings,
                     std::ostream& out, std::ostream& err) {
  return import::ImportMessagingSource(device, source, settings.messaging, out, err);
}

bool KnowsPim(const fs::path& source) {
  return import::PimSourceOf(source) != import::PimSource::kNone;
}

bool ImportPim(const fs::path& device, const fs::path& source, const ImportSettings&,
               std::ostream& out, std::ostream& err) {
  const import::ImportResult result = import::ImportPimSource(device, source);
  if (!result.ok) {
    err << source.string() << ": not imported: " << result.reason << "\n";
    return false;
  }
  out << source.string() << ": " << import::Summary(result) << "\n";
  for (const std::string& note : result.notes)
    out << source.string() << ": " << note << "\n";
  return true;
}

constexpr Importer kImporters[] = {
    // Contacts (.vcf), appointments and tasks (.ics).
    {KnowsPim, ImportPim},
    // E-mail (.eml, mbox, Maildir), Android SMS and call backups (.xml).
    {KnowsMessaging, ImportMessaging},
};

}  // namespace

int RunImport(std::span<char* const> arguments) {
  ImportSettings settings;
  std::vector<fs::path> paths;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (std::strcmp(arguments[i], "--store") == 0) {
      if (++i == arguments.size() || arguments[i][0] == '\0')
        return kWrongArguments;
      settings.messaging.mailStore = arguments[i];
    } else {
      paths.emplace_back(arguments[i]);
    }
  }
  if (paths.size() < 2)
    return kWrongArguments;
  const fs::path device = paths.front();
  std::error_code ec;
  if (!fs::is_directory(device, ec)) {
    std::cerr << device.string() << ": no device folder (kovra-device create makes one)\n";
    return 1;
  }
  bool allImported = true;
  for (auto source = paths.begin() + 1; source != paths.end(); ++source) {
    const Importer* importer = nullptr;
    for (const Importer& candidate : kImporters) {
      if (candidate.knows(*source)) {
        importer = &candidate;
        break;
      }
    }
    if (importer == nullptr) {
      std::cerr << source->string()
                << ": not a kind kovra-device imports (.vcf, .ics, .eml, mbox, Maildir, Android "
                   ".xml backups)\n";
      allImported = false;
    } else if (!importer->run(device, *source, settings, std::cout, std::cerr)) {
      allImported = false;
    }
  }
  return allImported ? 0 : 1;
}

}  // namespace kovra::tool
