/*
 * Picks a folder that belongs to the current user and is closed to others by its mode: the
 * session's runtime folder if it passes the check, else one named by user id under TMPDIR or /tmp.
 */
#include "platform/ui/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace kovra {

bool IsPrivateFolder(const std::string& path, std::string& problem) {
  struct stat info {};
  // lstat looks at a symbolic link itself, so a link to a folder fails the folder test below.
  if (lstat(path.c_str(), &info) != 0) {
    problem = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    problem = path + " is not a folder";
  } else if (info.st_uid != geteuid()) {
    problem = path + " belongs to another user";
  } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    problem = path + " is open to other users";
  } else {
    return true;
  }
  return false;
}

std::optional<std::string> PrivateRuntimeFolder(std::string& problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string ignored;
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime, ignored))
    return std::string(runtime);

  const char* temporary = std::getenv("TMPDIR");
  std::string folder = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
  folder += "/kovra-find-" + std::to_string(geteuid());
  // A folder left by an earlier run is accepted here, but its owner and mode are still checked
  // below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!IsPrivateFolder(folder, problem))
    return std::nullopt;
  return folder;
}

}  // namespace kovra
