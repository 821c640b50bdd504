/*
 * Turns the text of a settings file into a DeviceConfig that starts from the defaults and is
 * overwritten key by key. LoadDeviceConfig checks the file itself (its kind, that it can be read,
 * its size) and hands the text to ReadDeviceSettings, which measures the nesting, parses, and runs
 * one reader per top-level key. A problem with the whole file returns the defaults, while a reader
 * that meets a bad value reports it and lets the others go on. The readers share only the parsed
 * table, the Reporter and the config, and each fills its own fields.
 */
#include "platform/device/device_toml.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "core/program_folder.h"
#include "core/utf.h"
#include "platform/device/settings_nesting.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

// The messages in ReadScreen spell this limit out as 10000, so the two change together. It also
// keeps the cast of a side to int lossless.
constexpr std::int64_t kLargestScreenSide = 10'000;

// Reports problems of one file, each with its place in the file.
class Reporter {
 public:
  Reporter(std::ostream& out, std::string file) : out_(out), file_(std::move(file)) {}

  void At(const toml::source_region& where, std::string_view message) const {
    out_ << file_ << ':' << where.begin.line << ':' << where.begin.column << ": " << message
         << '\n';
  }
  // For text that has no parsed nodes yet: the place is worked out from a byte offset.
  void At(std::string_view text, std::size_t offset, std::string_view message) const {
    const TextPlace place = PlaceOfOffset(text, offset);
    out_ << file_ << ':' << place.line << ':' << place.column << ": " << message << '\n';
  }
  void Whole(std::string_view message) const { out_ << file_ << ": " << message << '\n'; }

 private:
  // Held by reference, so the stream must outlive the Reporter.
  std::ostream& out_;
  std::string file_;
};

// A device path naming something below "\": starts with "\" and every name in it can be a
// host name.
bool IsDevicePathBelowRoot(const std::u16string& path) {
  std::vector<std::string> components;
  // "\" alone splits well but into no names, so the second test is what refuses the root itself.
  return SplitDevicePath(path, components) && !components.empty();
}

// "~" and "~/..." are under $HOME; a relative path is relative to the device folder.
std::optional<std::filesystem::path> HostFolderSetting(const std::filesystem::path& folder,
                                                       const std::string& value) {
  // Joined to the device folder, an empty value would name that folder itself.
  if (value.empty())
    return std::nullopt;
  // Only the bare "~" form is expanded; "~name" falls through and counts as a relative path.
  if (value == "~" || value.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0)
      return std::nullopt;
    // "~/Mail" loses two characters and appends "Mail"; the slash must go, because appending an
    // absolute path would replace the home folder. "~" loses its one character and appends
    // nothing.
    return std::filesystem::path(home) / value.substr(value.size() > 1 ? 2 : 1);
  }
  const std::filesystem::path path(value);
  return path.is_absolute() ? path : folder / path;
}

void ReadModulePath(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  const toml::node* node = settings.get("module_path");
  if (node == nullptr)
    return;
  const auto* text = node->as_string();
  std::u16string path = text != nullptr ? Utf8ToUtf16(text->get()) : std::u16string();
  // The length is counted in UTF-16 units after the conversion, so a character outside the basic
  // plane counts as two.
  if (text == nullptr || !IsDevicePathBelowRoot(path) || path.size() >= kModulePathUnits) {
    report.At(node->source(),
              "module_path must be a device path such as '\\Program Files\\Kovra Find\\Kovra "
              "Find.exe', at most 255 characters");
    return;
  }
  config.modulePath = std::move(path);
}

// Width, height and zoom are checked apart: a bad width keeps its default while a good height
// beside it still applies.
void ReadScreen(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  const toml::node* node = settings.get("screen");
  if (node == nullptr)
    return;
  const toml::table* screen = node->as_table();
  if (screen == nullptr) {
    report.At(node->source(), "screen must be a table with width and height");
    return;
  }
  for (auto [key, side] :
       {std::pair{"width"sv, &config.screenWidth}, std::pair{"height"sv, &config.screenHeight}}) {
    const toml::node* value = screen->get(key);
    if (value == nullptr)
      continue;
    const auto* number = value->as_integer();
    // The integer check is strict: 480 passes, while 480.0 is a TOML float and is refused. The
    // range is tested on the 64-bit value, before it is narrowed.
    if (number == nullptr || number->get() < 1 || number->get() > kLargestScreenSide) {
      report.At(value->source(),
                "screen." + std::string(key) + " must be a whole number of pixels from 1 to 10000");
      continue;
    }
    *side = static_cast<int>(number->get());
  }
  if (const toml::node* zoom = screen->get("zoom")) {
    // Unlike the sides, this converts between number kinds, so zoom = 2 reads as 2.0.
    std::optional<double> value = zoom->value<double>();
    // Written as a negated range because TOML can spell nan: each comparison with it is false, so
    // the negation refuses it, where "below 1 or above 4" would let it in.
    if (!value || !(*value >= 1.0 && *value <= 4.0)) {
      report.At(zoom->source(), "screen.zoom must be a number from 1 to 4");
    } else {
      config.screenZoom = *value;
    }
  }
}

void ReadRoot(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  const toml::node* node = settings.get("root");
  if (node == nullptr)
    return;
  const auto* text = node->as_string();
  // A value that is not a string and one that gives no folder both end as nullopt and share one
  // message.
  const auto root = text != nullptr ? HostFolderSetting(config.folder, text->get()) : std::nullopt;
  if (!root) {
    report.At(node->source(), "root must be a host folder path ('~' needs HOME)");
    return;
  }
  config.root = *root;
}

// A table whose keys are device paths below "\": take(devicePath, value) for each good key.
template <typename Take>
void ReadDevicePathTable(const toml::table& settings, const char* name, const char* tableShape,
                         const char* keyShape, const Reporter& report, Take take) {
  const toml::node* node = settings.get(name);
  if (node == nullptr)
    return;
  const toml::table* table = node->as_table();
  if (table == nullptr) {
    report.At(node->source(), std::string(name) + " must be a table of " + tableShape);
    return;
  }
  // toml++ keeps a table sorted by key, so take sees the entries in key order, not in file order.
  for (const auto& [key, value] : *table) {
    std::u16string devicePath = Utf8ToUtf16(key.str());
    if (!IsDevicePathBelowRoot(devicePath)) {
      report.At(key.source(), keyShape);
      // A bad key costs only its own entry; the rest of the table is still read.
      continue;
    }
    take(std::move(devicePath), value);
  }
}

void ReadMounts(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  ReadDevicePathTable(
      settings, "mounts", "device folder = host folder",
      "a mount point must be a device folder below \"\\\", such as '\\Storage Card'", report,
      [&](std::u16string devicePath, const toml::node& value) {
        const auto* text = value.as_string();
        const auto host =
            text != nullptr ? HostFolderSetting(config.folder, text->get()) : std::nullopt;
        if (!host) {
          report.At(value.source(), "a mount must name a host folder ('~' needs HOME)");
          return;
        }
        // Appended to the mounts the defaults already hold, unlike the lines, which replace
        // theirs.
        config.mounts.push_back(MountPoint{std::move(devicePath), *host});
      });
}

// Three outcomes: an absent key means true, a boolean gives its value, and any other kind is
// reported and gives nullopt, which makes ReadLines drop the line.
std::optional<bool> ReadFlag(const toml::table& line, std::string_view key,
                             const Reporter& report) {
  const toml::node* value = line.get(key);
  if (value == nullptr)
    return true;
  if (const auto* flag = value->as_boolean())
    return flag->get();
  report.At(value->source(), std::string(key) + " must be true or false");
  return std::nullopt;
}

void ReadLines(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  const toml::node* node = settings.get("line");
  if (node == nullptr)
    return;
  // A single [line] header makes a table, not an array, and is refused here, before the default
  // lines are cleared.
  const toml::array* lines = node->as_array();
  if (lines == nullptr) {
    report.At(node->source(), "line must be an array of tables: [[line]]");
    return;
  }
  // The file lists the lines; none of the default ones stay.
  config.lines.clear();
  for (const toml::node& entry : *lines) {
    const toml::table* line = entry.as_table();
    // An entry that is not a table gets a null name too, so past the check below both line and
    // name can be dereferenced.
    const toml::node* name = line != nullptr ? line->get("name") : nullptr;
    if (name == nullptr || !name->is_string()) {
      report.At(entry.source(), "a line needs a name, such as name = \"Cellular Line\"");
      continue;
    }
    // Both flags are read before either is tested, so a line with two bad flags gets both reports
    // in one run.
    const auto opens = ReadFlag(*line, "opens", report);
    const auto statusReads = ReadFlag(*line, "status_reads", report);
    if (!opens || !statusReads)
      continue;
    config.lines.push_back(LineDevice{Utf8ToUtf16(name->as_string()->get()), *opens, *statusReads});
  }
}

void ReadPrograms(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  // Where each program already mapped sits, by its name folded to lower case: a file entry
  // replaces the default for the same program, and a long table must not cost a scan per entry.
  std::map<std::u16string, std::size_t> mapped;
  // Folds only A to Z; other letters keep their case, so names that differ in the case of an
  // accented letter stay separate programs.
  const auto folded = [](std::u16string name) {
    for (char16_t& c : name) {
      if (c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return name;
  };
  for (std::size_t i = 0; i < config.programs.size(); ++i)
    mapped.emplace(folded(config.programs[i].deviceProgram), i);
  ReadDevicePathTable(
      settings, "programs", "device program = host program",
      "a device program must be a device path, such as '\\windows\\fexplore.exe'", report,
      [&](std::u16string deviceProgram, const toml::node& value) {
        const auto* host = value.as_string();
        // A TOML string can hold a NUL through an escape, and a C string made from it would end
        // there, naming another program.
        if (host == nullptr || host->get().empty() || host->get().find('\0') != std::string::npos) {
          report.At(value.source(), "a host program must be a program name or path");
          return;
        }
        // The size taken here is the index the new mapping gets from push_back: with three
        // programs mapped, a new name is stored as 3 and lands in slot 3. A known name keeps its
        // old index, and that slot is overwritten.
        const auto [place, added] = mapped.emplace(folded(deviceProgram), config.programs.size());
        ProgramMapping mapping{std::move(deviceProgram), host->get()};
        if (added)
          config.programs.push_back(std::move(mapping));
        else
          config.programs[place->second] = std::move(mapping);
      });
}

// Reads at most kLargestSettingsFile bytes and one more, to tell a file that is too large.
bool ReadBounded(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return false;
  // In chunks, up to one byte past the limit: the file is a few hundred bytes, and a buffer as
  // large as the limit would cost every run of a search a megabyte of fresh memory.
  char chunk[16 * 1024];
  text.clear();
  // At exactly the limit the loop reads once more, since only a further byte shows that the file
  // is too large.
  while (text.size() <= kLargestSettingsFile) {
    in.read(chunk, sizeof chunk);
    // The last, short read sets the fail state but still delivers bytes, so they are appended
    // before the stream is tested.
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (!in)
      break;
  }
  if (in.bad())
    return false;
  // The last chunk can overshoot by up to 16 KiB; the cut leaves one byte past the limit, enough
  // for the caller's size test.
  if (text.size() > kLargestSettingsFile + 1)
    text.resize(kLargestSettingsFile + 1);
  return true;
}

// [[source]] path = "~/Mail", store = "Work": the sources a sync imports, in file order.
void ReadSources(const toml::table& settings, const Reporter& report, DeviceConfig& config) {
  const toml::node* node = settings.get("source");
  if (node == nullptr)
    return;
  const toml::array* sources = node->as_array();
  if (sources == nullptr) {
    report.At(node->source(), "source must be an array of tables: [[source]]");
    // Each refusal is counted as well as reported, so the config itself shows that its source list
    // is incomplete.
    ++config.sourcesRefused;
    return;
  }
  for (const toml::node& entry : *sources) {
    const toml::table* source = entry.as_table();
    const toml::node* path = source != nullptr ? source->get("path") : nullptr;
    const auto* text = path != nullptr ? path->as_string() : nullptr;
    const auto host =
        text != nullptr ? HostFolderSetting(config.folder, text->get()) : std::nullopt;
    // host is set only when text is not null, so testing it first makes the dereference valid.
    if (!host || text->get().find('\0') != std::string::npos) {
      report.At(entry.source(),
                "a source needs a host path, such as path = \"~/Mail\" ('~' needs HOME)");
      ++config.sourcesRefused;
      continue;
    }
    std::string store;
    if (const toml::node* storeNode = source->get("store")) {
      const auto* name = storeNode->as_string();
      // An explicit empty name is refused, so an empty store in the config means that the key was
      // absent.
      if (name == nullptr || name->get().empty()) {
        report.At(storeNode->source(), "store must name a message store, such as \"Work\"");
        ++config.sourcesRefused;
        continue;
      }
      store = name->get();
    }
    // Keeps the path both as written in the file and resolved to the host.
    config.sources.push_back(SyncSource{text->get(), *host, std::move(store)});
  }
}

}  // namespace

DeviceConfig LoadDeviceConfig(const std::filesystem::path& folder, std::ostream& errors) {
  const std::filesystem::path file = folder / kDeviceSettingsFile;
  const Reporter report(errors, file.string());

  std::error_code error;
  // The overload with an error code does not throw; a status that cannot be determined is neither
  // not_found nor regular and is reported below.
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found)
    return DefaultDeviceConfig(folder);
  // Anything but a regular file (a pipe would block the start) is refused.
  if (status.type() != std::filesystem::file_type::regular) {
    report.Whole("is not a readable file; using the default settings");
    return DefaultDeviceConfig(folder);
  }
  std::string text;
  if (!ReadBounded(file, text)) {
    report.Whole(std::string("cannot be read (") + std::strerror(errno) +
                 "); using the default settings");
    return DefaultDeviceConfig(folder);
  }
  if (text.size() > kLargestSettingsFile) {
    // ReadBounded leaves one byte past the limit, so this offset exists in the text and marks the
    // first byte too many.
    report.At(text, kLargestSettingsFile,
              "the file is larger than 1 MiB, more than any device needs; using the default "
              "settings");
    return DefaultDeviceConfig(folder);
  }
  return ReadDeviceSettings(text, folder, errors);
}

DeviceConfig ReadDeviceSettings(std::string_view text, const std::filesystem::path& folder,
                                std::ostream& errors) {
  DeviceConfig config = DefaultDeviceConfig(folder);
  const std::filesystem::path file = folder / kDeviceSettingsFile;
  const Reporter report(errors, file.string());
  // Must come before the parse, whose recursion follows the nesting of the text.
  if (const std::size_t deep = FindNestingDeeperThan(text, kDeepestSettingsNesting);
      deep != std::string_view::npos) {
    report.At(text, deep,
              "tables, keys and arrays nest deeper than " +
                  std::to_string(kDeepestSettingsNesting) +
                  " levels, more than any device needs; using the default settings");
    return config;
  }
  toml::table settings;
  try {
    settings = toml::parse(text, file.string());
  } catch (const toml::parse_error& failure) {
    report.At(failure.source(),
              std::string(failure.description()) + "; using the default settings");
    return config;
  }
  // Problems are reported in the order of these calls, not by their line in the file.
  ReadModulePath(settings, report, config);
  ReadScreen(settings, report, config);
  ReadRoot(settings, report, config);
  ReadMounts(settings, report, config);
  ReadLines(settings, report, config);
  ReadPrograms(settings, report, config);
  ReadSources(settings, report, config);
  return config;
}

}  // namespace kovra
