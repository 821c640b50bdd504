/*
 * Runs a piece of a test without root's rights and opens folders to the user it then runs as. The
 * work's text comes back from a forked child through a pipe, and the child's exit status decides
 * whether that text counts. LetOthersRead and GiveToNobody prepare the files and have to be called
 * before the run, while the process still has the rights to do so.
 */
#include "tests/support/as_nobody.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <system_error>
#include <vector>

namespace kovra::testing {
namespace {

const passwd* Nobody() {
  return getpwnam("nobody");
}

void AddPermissions(const std::filesystem::path& path, std::filesystem::perms perms) {
  std::error_code ignored;
  std::filesystem::permissions(path, perms, std::filesystem::perm_options::add, ignored);
}

}  // namespace

std::optional<std::string> RunAsNobody(const std::function<std::string()>& work) {
  const passwd* nobody = Nobody();
  if (geteuid() != 0 || nobody == nullptr)
    return std::nullopt;
  // The ids are copied out because the record from getpwnam lies in static storage that a later
  // lookup may overwrite.
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  int answer[2];
  if (pipe(answer) != 0)
    return std::nullopt;
  const pid_t child = fork();
  if (child < 0)
    return std::nullopt;
  if (child == 0) {
    close(answer[0]);
    // The order matters: changing the groups needs root, so the user id goes last. Called by root,
    // setuid also replaces the saved id, so the child cannot go back.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
      _exit(3);
    // A gtest failure recorded by the work stays in the child's memory; only the returned string
    // reaches the parent.
    const std::string said = work();
    std::string_view rest = said;
    while (!rest.empty()) {
      // A write may take fewer bytes than it was offered, so the loop goes on with the rest.
      const ssize_t written = write(answer[1], rest.data(), rest.size());
      if (written <= 0)
        _exit(4);
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    _exit(0);
  }
  // While the parent held a write end, its read loop would never see the end of the pipe.
  close(answer[1]);
  std::string said;
  char buffer[4096];
  ssize_t got;
  // Reading comes before waiting: a child with more text than the pipe holds would block in write
  // while the parent blocked in waitpid.
  while ((got = read(answer[0], buffer, sizeof buffer)) > 0)
    said.append(buffer, static_cast<std::size_t>(got));
  close(answer[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return said;
}

std::optional<std::string> RunWherePermissionsHold(const std::function<std::string()>& work) {
  if (geteuid() != 0)
    return work();
  return RunAsNobody(work);
}

void LetOthersRead(const std::filesystem::path& folder) {
  using std::filesystem::perms;
  // The folders above get only the right to pass through, not to be listed.
  for (std::filesystem::path above = folder.parent_path(); above != above.root_path();
       above = above.parent_path()) {
    AddPermissions(above, perms::others_exec);
  }
  AddPermissions(folder, perms::others_read | perms::others_exec);
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const bool isFolder = it->is_directory(ec) && !it->is_symlink(ec);
    AddPermissions(it->path(),
                   isFolder ? perms::others_read | perms::others_exec : perms::others_read);
  }
}

void GiveToNobody(const std::filesystem::path& folder) {
  const passwd* nobody = Nobody();
  if (nobody == nullptr)
    return;
  LetOthersRead(folder);
  std::vector<std::filesystem::path> paths = {folder};
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    paths.push_back(it->path());
  }
  for (const std::filesystem::path& path : paths) {
    // lchown changes a link itself, so a target outside the folder keeps its owner.
    if (lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      continue;  // the test then sees the child fail to write
  }
}

}  // namespace kovra::testing
