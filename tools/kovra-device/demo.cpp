/*
 * Fills a device folder with demo content: files first, then messages, the call log, and last
 * contacts, appointments and tasks. RunDemo reads the arguments, creates the device or accepts an
 * existing one, and runs these steps in turn. A failing step ends the run with status 1, and what
 * the steps before it wrote stays in place. A later run on the same folder passes over the message
 * and personal-information stores that are already there.
 */
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/device_folder_check.h"
#include "platform/host/host_device.h"
#include "platform/host/user_manual.h"
#include "platform/messaging/messaging_schema.h"
#include "platform/pim/pim_database.h"
#include "tools/demo/demo_files.h"
#include "tools/demo/demo_messages.h"
#include "tools/demo/demo_phone.h"
#include "tools/demo/demo_pim.h"
#include "tools/kovra-device/subcommand.h"

namespace kovra::tool {
namespace {

// Enough for the benchmarks' million files; more would only fill the disk by mistake.
constexpr unsigned kMaxScale = 10000;

// A folder that cannot be examined counts as neither empty nor missing, so nothing is created
// there and the device check decides. A plain file gives false as well.
bool IsEmptyOrMissing(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::exists(folder, error))
    return !error;
  return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error);
}

}  // namespace

int RunDemo(std::span<char* const> arguments) {
  std::filesystem::path folder;
  unsigned scale = 1;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // As the last argument, "--scale" has no number; it then falls through to the final branch and
    // is refused, because it starts with a dash.
    if (argument == "--scale" && i + 1 < arguments.size()) {
      const std::string_view number = arguments[++i];
      const auto [end, error] =
          std::from_chars(number.data(), number.data() + number.size(), scale);
      // The end must be reached as well, or "12x" would pass as 12. A minus sign does not parse
      // for an unsigned number, a number too large for the type sets the error, and 10001 parses
      // but is over the limit.
      if (error != std::errc() || end != number.data() + number.size() || scale > kMaxScale) {
        std::cerr << "kovra-device demo: --scale takes a whole number from 0 to " << kMaxScale
                  << '\n';
        return 2;
      }
    } else if (argument.empty()) {
      return kWrongArguments;  // not the device of the programs, which leaving DIR out names
    } else if (folder.empty() && !argument.starts_with("-")) {
      // Only the first plain argument gets here. A second one, like an unknown option, ends in the
      // branch below.
      folder = argument;
    } else {
      return kWrongArguments;
    }
  }
  if (folder.empty()) {
    const std::optional<std::filesystem::path> device = DefaultDeviceFor("demo");
    if (!device)
      return 1;
    folder = *device;
  }

  // A new or empty folder becomes a device, and an existing device gets the manual of this
  // program. Any other folder is refused, so that demo files are not mixed into a user's own.
  if (IsEmptyOrMissing(folder)) {
    if (!CreateDeviceWithManual(folder, std::cerr))
      return 1;
  } else if (!IsDeviceFolder(folder)) {
    std::cerr << "kovra-device demo: " << folder.string()
              << " is neither empty nor a device folder\n";
    return 1;
  } else if (!PutManualOfRunningProgram(folder, std::cerr)) {
    return 1;
  }

  HostDevice device(folder);
  const std::filesystem::path& root = device.config().root;
  demo::WrittenCounts counts;
  try {
    demo::WriteShowcaseFiles(root, counts);
    demo::WriteGeneratedUnits(root, 0, scale, counts);
  } catch (const demo::WriteError& error) {
    std::cerr << "kovra-device demo: " << error.what() << '\n';
    return 1;
  }
  // The size is rounded down: 2047 bytes are shown as 1 KiB.
  std::cout << "Filled the demo device " << folder.string() << ": " << counts.files << " files in "
            << counts.folders << " new folders, " << counts.bytes / 1024 << " KiB\n";

  // Messages are added once: a second run leaves the store, and any mail imported into it, as
  // it is.
  if (std::filesystem::exists(messaging::MessagingDatabasePath(folder))) {
    std::cout << "Kept the device's messaging store as it was\n";
  } else {
    demo::DemoMessageCounts messages;
    // A scale of 0 still adds the basic number of messages, the same as 1, while 3 adds three
    // times as many.
    messages.emails *= std::max(scale, 1u);
    messages.textMessages *= std::max(scale, 1u);
    std::string error;
    if (!demo::WriteDemoMessages(folder, messages, error)) {
      std::cerr << "kovra-device demo: " << error << '\n';
      return 1;
    }
    std::cout << "Added " << messages.emails << " e-mails in two stores and "
              << messages.textMessages << " text messages\n";
  }

  // Calls already in the log and lines already listed are kept: a second run adds nothing.
  std::size_t calls = 0;
  // No test for an existing log comes first, unlike for the two stores, and the scale is passed on
  // as given, 0 included.
  std::string phoneError;
  if (!demo::WriteDemoPhone(folder, scale, calls, phoneError)) {
    std::cerr << "kovra-device demo: " << phoneError << '\n';
    return 1;
  }
  std::cout << "The call log holds the " << calls << " demo calls\n";

  // Contacts, appointments and tasks are added once, like the messages.
  if (std::filesystem::exists(pim::PimDatabasePath(folder))) {
    std::cout << "Kept the device's personal-information store as it was\n";
  } else {
    // Decided apart from the messages: a device that already has a messaging store but no
    // personal-information store still gets its contacts. The same lower limit of 1 applies to the
    // scale.
    demo::DemoPimCounts pim;
    pim.contacts *= std::max(scale, 1u);
    pim.appointments *= std::max(scale, 1u);
    pim.tasks *= std::max(scale, 1u);
    std::string error;
    if (!demo::WriteDemoPim(folder, pim, error)) {
      std::cerr << "kovra-device demo: " << error << '\n';
      return 1;
    }
    std::cout << "Added " << pim.contacts << " contacts, " << pim.appointments
              << " appointments and " << pim.tasks << " tasks\n";
  }
  return 0;
}

}  // namespace kovra::tool
