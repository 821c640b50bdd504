/*
 * Checks which folder holds the local window socket and that one open to others is refused. The
 * fixture points TMPDIR at a directory of its own and unsets XDG_RUNTIME_DIR, so the fallback
 * folder lies where a test can prepare it. PrivateRuntimeFolder chooses the folder or gives the
 * reason for refusing it, and LocalWindowServer must go by that choice.
 */
#include "platform/ui/private_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QLocalSocket>

#include "platform/ui/local_window_server.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts back what it was.
class ScopedEnvironment {
 public:
  // A null value removes the variable, which is not the same as setting it to an empty string.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied at once, since setenv and unsetenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

class PrivateFolderTest : public ::testing::Test {
 protected:
  // For effective user id 1000 this ends in kovra-find-1000.
  std::string Fallback() const {
    return (temporary_.path() / ("kovra-find-" + std::to_string(geteuid()))).string();
  }

  // Must stay the first member: tmpdir_ takes its path, and in destruction the variables are put
  // back before the directory object goes.
  testing::TempDir temporary_;
  ScopedEnvironment tmpdir_{"TMPDIR", temporary_.path().c_str()};
  ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", nullptr};
};

// Without XDG_RUNTIME_DIR the socket lay in /tmp under a name that any user could take first,
// and so keep Kovra Find from starting.
TEST_F(PrivateFolderTest, WithoutARuntimeFolderTheSocketGoesToAFolderMadePrivate) {
  std::string problem;
  EXPECT_EQ(PrivateRuntimeFolder(problem), Fallback());
  struct stat info {};
  // lstat does not follow links, so a link standing here would not pass with its target's mode.
  ASSERT_EQ(lstat(Fallback().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(LocalWindowServer::SocketPathFor(u"Kovra Find", problem),
            Fallback() + "/kovra-window-Kovra Find");
  EXPECT_EQ(PrivateRuntimeFolder(problem), Fallback()) << "a folder made earlier serves again";
}

TEST_F(PrivateFolderTest, AFolderThatIsNotPrivateIsRefusedWithTheReason) {
  struct Case {
    const char* why;
    std::function<bool(const fs::path&)> make;  // false: cannot be made by this user
    const char* problem;
  };
  // Private itself, so the link case below can only be refused for being a link.
  const fs::path elsewhere = temporary_.path() / "elsewhere";
  fs::create_directory(elsewhere);
  fs::permissions(elsewhere, fs::perms::owner_all);
  const Case cases[] = {
      {"open to everyone",
       [](const fs::path& folder) {
         fs::create_directory(folder);
         // Set separately because the mode a new folder gets depends on the umask.
         fs::permissions(folder, fs::perms::all);
         return true;
       },
       "is open to other users"},
      {"readable by the group",
       [](const fs::path& folder) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read);
         return true;
       },
       "is open to other users"},
      {"a link to a private folder",
       [&](const fs::path& folder) {
         fs::create_directory_symlink(elsewhere, folder);
         return true;
       },
       "is not a folder"},
      {"a file",
       [](const fs::path& folder) { return static_cast<bool>(std::ofstream(folder) << "x"); },
       "is not a folder"},
      {"another user's",
       [](const fs::path& folder) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::owner_all);
         return chown(folder.c_str(), 65534, 65534) == 0;  // only root can give it away
       },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears what the previous case left; for a link it removes the link and not the folder behind
    // it.
    fs::remove_all(Fallback());
    if (!c.make(Fallback()))
      continue;
    std::string problem;
    EXPECT_EQ(PrivateRuntimeFolder(problem), std::nullopt);
    EXPECT_EQ(problem, Fallback() + " " + c.problem);
    EXPECT_EQ(LocalWindowServer::SocketPathFor(u"Kovra Find", problem), std::nullopt);
    EXPECT_EQ(LocalWindowServer::Connect(u"Kovra Find"), nullptr);
  }
}

TEST_F(PrivateFolderTest, TheRuntimeFolderServesWhenItIsPrivate) {
  const fs::path runtime = temporary_.path() / "runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // Overrides the fixture's unset variable; scoped objects are undone in reverse order, so each
  // restores the value it found.
  ScopedEnvironment set("XDG_RUNTIME_DIR", runtime.c_str());
  std::string problem;
  EXPECT_EQ(PrivateRuntimeFolder(problem), runtime.string());
  // The fallback folder is not even created while the runtime folder serves.
  EXPECT_FALSE(fs::exists(Fallback()));

  fs::permissions(runtime, fs::perms::all);
  EXPECT_EQ(PrivateRuntimeFolder(problem), Fallback()) << "one open to others does not";
  ScopedEnvironment relative("XDG_RUNTIME_DIR", "runtime");
  EXPECT_EQ(PrivateRuntimeFolder(problem), Fallback()) << "nor one that is no absolute path";
}

}  // namespace
}  // namespace kovra
