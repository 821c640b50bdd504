// bare-walk ROOT: lists every folder below ROOT depth first and counts the entries, doing
// nothing else: the floor for any walk of a file system. Links are not followed.

#include <cstdio>
#include <cstdint>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Counts {
  std::uint64_t folders = 0;
  std::uint64_t others = 0;
};

void Walk(int folderFd, Counts& counts) {
  DIR* dir = fdopendir(folderFd);
  if (dir == nullptr) {
    close(folderFd);
    return;
  }
  ++counts.folders;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      isFolder = fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISDIR(info.st_mode);
    }
    if (!isFolder) {
      ++counts.others;
      continue;
    }
    const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) Walk(child, counts);
  }
  closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bare-walk ROOT\n", stderr);
    return 2;
  }
  const int root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::perror(argv[1]);
    return 2;
  }
  Counts counts;
  Walk(root, counts);
  std::printf("%llu folders, %llu other entries\n",
              static_cast<unsigned long long>(counts.folders),
              static_cast<unsigned long long>(counts.others));
  return 0;
}
