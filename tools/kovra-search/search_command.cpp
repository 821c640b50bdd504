/*
 * Turns the command's arguments into one search and prints its hits as tab-separated rows.
 * RunSearchCommand parses the arguments, resolves the type and the device folder, and then opens
 * the device, loads the options and fills the global searchRequest, in that order, before the
 * search runs. Rows are composed only after a completed search and go to out; complaints go to
 * err. Each early exit returns its status before any row is printed.
 */
#include "tools/kovra-search/search_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/phone_line.h"
#include "app/result_rows.h"
#include "app/search_dispatch.h"
#include "core/program_folder.h"
#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "options/options_file.h"
#include "platform/host/default_device.h"
#include "platform/host/host_device.h"
#include "platform/sqlite/store_file.h"
#include "tools/kovra-search/row_text.h"

namespace kovra::tool {
namespace {

// Also the status for --help and --version, which search nothing.
constexpr int kRowsFound = 0;
constexpr int kNoRows = 1;
constexpr int kUsageOrDeviceError = 2;

constexpr const char* kUsage = "usage: kovra-search [--device DIR] [--match-case] TYPE QUERY";

// The literal opens with a line break, which leaves a blank line between the usage line and this
// text.
constexpr const char* kHelp = R"(
Runs one search of Kovra Find on a device, as the Go command of the main page does, and prints
the hits as the result list shows them: Subject, a tab, Attribute, one row per line, in list
order.

  TYPE           an entry of the type list, in any letter case: "All Items", "File Name",
                 "SMS", "Tasks", "Appointment", "Contact", "Help", "Email", "Note",
                 "Phone Call" (SMS and Phone Call only on a device with a phone line)
  QUERY          the find text; as on the main page, its first 29 characters are searched
  --device DIR   the device folder (default: $KOVRA_DEVICE, else your own device in
                 $XDG_DATA_HOME/kovra-find/device, made empty on first use)
  --match-case   compare letter case exactly, as with "Match Case" checked
  --help         show this text
  --version      show the version

The options of each type come from the device's option.dat (the defaults when there is
none); nothing is written to the device. A store that another program holds for longer than
about a second is left out, and named on stderr. Rows print as UTF-8: a byte of a file name that is
not UTF-8 prints as that same byte, and tabs and line breaks inside a text print as blanks.

Exit status: 0 when rows were found, 1 when there were none (also for an empty QUERY, which
searches nothing), 2 for a usage error, a device that cannot be used, or rows that cannot
be written (a full disk or a closed pipe), as grep answers.
)";

// What the command line asked for, still in host bytes. An unset device means that no --device was
// given, and ChooseDevice then decides; a repeated option overwrites the earlier value.
struct Arguments {
  std::optional<std::filesystem::path> device;
  bool matchCase = false;
  std::string type;
  std::string query;
};

// Hands back the status so that a caller can report and leave in one return statement.
int UsageError(std::ostream& err, const std::string& problem) {
  err << "kovra-search: " << problem << '\n' << kUsage << '\n';
  return kUsageOrDeviceError;
}

// Parses the arguments; gives an exit status when there is nothing to search.
std::optional<int> ParseArguments(std::span<char* const> arguments, Arguments& parsed,
                                  std::ostream& out, std::ostream& err) {
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // An empty argument and a lone "-" count as positional, so an empty QUERY gets past parsing
    // and ends as "no rows", not as a usage error.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      positional.push_back(argument);
    } else if (argument == "--") {
      // From here on everything is positional: "-- Note -x" searches notes for "-x".
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      out << kUsage << '\n' << kHelp;
      return kRowsFound;
    } else if (argument == "--version") {
      out << "kovra-search (Kovra Find) " KOVRA_VERSION "\n";
      return kRowsFound;
    } else if (argument == "--match-case") {
      parsed.matchCase = true;
    } else if (argument == "--device") {
      // The next argument is taken whatever it looks like: "--device --help" names a folder called
      // "--help".
      if (++i == arguments.size())
        return UsageError(err, "--device needs a folder");
      parsed.device = arguments[i];
    } else if (argument.starts_with("--device=")) {
      // 9 is the length of "--device=".
      parsed.device = argument.substr(9);
    } else {
      return UsageError(err, "unknown option " + std::string(argument));
    }
  }
  // A query of several words has to arrive as one argument: Note buy milk makes three positionals
  // and is refused.
  if (positional.size() != 2)
    return UsageError(err, "give a TYPE and a QUERY");
  parsed.type = positional[0];
  parsed.query = positional[1];
  return std::nullopt;
}

// Folds only a to z, so other letters must match exactly. For example 'n' (110) becomes 110 - 97 +
// 65 = 78, 'N'.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; };
    if (fold(a[i]) != fold(b[i]))
      return false;
  }
  return true;
}

// Tries the values 0 to kSearchTypeCount - 1 in turn, which relies on the SearchType values being
// numbered from 0 without gaps.
std::optional<SearchType> TypeOfText(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  for (int i = 0; i < kSearchTypeCount; ++i) {
    const auto type = static_cast<SearchType>(i);
    if (EqualsIgnoringAsciiCase(wide, SearchTypeText(type)))
      return type;
  }
  return std::nullopt;
}

// The error_code overloads answer false instead of throwing, so a folder that cannot be examined
// counts as no device folder.
bool IsDeviceFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  return std::filesystem::is_directory(folder, ignored) &&
         (std::filesystem::is_directory(folder / "fs", ignored) ||
          std::filesystem::is_regular_file(folder / "device.toml", ignored));
}

// The program folder and the options, as the main page has them when it opens.
void LoadProgramOptions() {
  // The module path has to come first, since the program folder is derived from it; the options
  // are loaded last.
  char16_t modulePath[kModulePathUnits];
  InstalledCoreServices().GetModulePath(modulePath, kModulePathUnits);
  DeriveProgramFolder(modulePath);
  LoadOptions();
}

}  // namespace

int RunSearchCommand(std::span<char* const> arguments, std::ostream& out, std::ostream& err) {
  Arguments parsed;
  // A set status means stop, even when it is 0, as after --help; only nullopt goes on to the
  // search.
  if (const std::optional<int> status = ParseArguments(arguments, parsed, out, err)) {
    return *status;
  }
  const std::optional<SearchType> type = TypeOfText(parsed.type);
  if (!type) {
    return UsageError(err, "no type \"" + parsed.type +
                               "\"; the types are All Items, File Name, SMS, Tasks, Appointment, "
                               "Contact, Help, Email, Note, Phone Call");
  }
  const std::optional<std::filesystem::path> folder = ChooseDevice(parsed.device, err);
  if (!folder)
    return kUsageOrDeviceError;
  if (!IsDeviceFolder(*folder)) {
    err << "kovra-search: " << folder->string()
        << " is no device folder (it holds neither fs/ nor device.toml)\n";
    return kUsageOrDeviceError;
  }

  // Not named again, but it has to outlive the search and the printing, so it stays in the
  // function's own scope.
  HostDevice device(*folder);
  LoadProgramOptions();
  const std::u16string query = QueryFromArgument(parsed.query);
  // Cleared first so that no field keeps an earlier value. The copy is bounded by kQueryUnits, and
  // both the empty check and the search use the copied text, not the local query.
  searchRequest = {};
  CopyTextUnits(searchRequest.queryText, kQueryUnits, query.data(), query.size());
  searchRequest.matchCase = parsed.matchCase ? 1 : 0;
  searchRequest.searchType = *type;
  // Go searches nothing for an empty find text, and the list stays empty.
  if (searchRequest.queryText[0] == 0)
    return kNoRows;

  // Asked once, so that the search and the composing of rows work from the same answer.
  const bool hasPhone = DeviceHasPhoneLine();
  switch (RunSearch(*type, searchRequest.queryText, hasPhone)) {
    case SearchOutcome::kDone:
      break;
    case SearchOutcome::kNotAvailable:
      err << "kovra-search: the " << Utf16ToUtf8(SearchTypeText(*type))
          << " search is not available in this build\n";
      return kUsageOrDeviceError;
    case SearchOutcome::kNoPhoneLine:
      err << "kovra-search: " << Utf16ToUtf8(SearchTypeText(*type))
          << " needs a phone line, and this device has none\n";
      return kUsageOrDeviceError;
  }
  // The search itself stays quiet about a store it could not read; a script is told which one
  // and why.
  for (const sqlite::StoreLeftOut& store : sqlite::TakeStoresLeftOut()) {
    // Only a warning: the exit status still depends on the rows alone.
    err << "kovra-search: " << store.file.string() << ' ' << store.reason
        << "; its items were not searched\n";
  }
  const std::int32_t rows = ComposeRows(*type, hasPhone);
  for (std::int32_t i = 0; i < rows; ++i) {
    const ResultRow row = ResultRowAt(*type, i);
    out << RowTextForOutput(row.subject) << '\t' << RowTextForOutput(row.attribute) << '\n';
  }
  // Pushes the rows out before main asks FinishStandardOutput for an error, which would replace
  // this status with 2.
  out.flush();
  return rows > 0 ? kRowsFound : kNoRows;
}

}  // namespace kovra::tool
