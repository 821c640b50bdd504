// kovra-device import: fills a device's stores from the files people already keep. Each source
// goes to the importer of its kind; a source that fails adds nothing and the others still
// import.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/default_device.h"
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
  return import::ImportPimSource(device, source, out, err);
}

constexpr Importer kImporters[] = {
    // Contacts (.vcf), appointments and tasks (.ics).
    {KnowsPim, ImportPim},
    // E-mail (.eml, mbox, Maildir), Android SMS and call backups (.xml).
    {KnowsMessaging, ImportMessaging},
};

const Importer* ImporterOf(const fs::path& source) {
  for (const Importer& candidate : kImporters) {
    if (candidate.knows(source))
      return &candidate;
  }
  return nullptr;
}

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
  if (paths.empty())
    return kWrongArguments;
  // DIR may be left out when the first argument is a source itself: the device is then the one
  // that the programs open when none is named (a device folder is never a source).
  fs::path device;
  if (ImporterOf(paths.front()) != nullptr) {
    const std::optional<fs::path> chosen = ChooseDevice(std::nullopt, std::cerr);
    if (!chosen)
      return 1;
    device = *chosen;
  } else {
    if (paths.size() < 2)
      return kWrongArguments;
    device = paths.front();
    paths.erase(paths.begin());
  }
  std::error_code ec;
  if (!fs::is_directory(device, ec)) {
    std::cerr << device.string() << ": no device folder (kovra-device create makes one)\n";
    return 1;
  }
  bool allImported = true;
  for (const fs::path& source : paths) {
    const Importer* importer = ImporterOf(source);
    if (importer == nullptr) {
      std::cerr << source.string()
                << ": not a kind kovra-device imports (.vcf, .ics, .eml, mbox, Maildir, Android "
                   ".xml backups)\n";
      allImported = false;
    } else if (!importer->run(device, source, settings, std::cout, std::cerr)) {
      allImported = false;
    }
  }
  return allImported ? 0 : 1;
}

}  // namespace kovra::tool
