// bare-walk [--raw] [--read SUFFIX] ROOT: lists every folder below ROOT depth first and counts
// the entries, doing nothing else: the floor for any walk of a file system. It lists through
// readdir (a DIR stream per folder, opened with fdopendir on an openat descriptor); with --raw
// through getdents64 into 32 KiB buffers reused along the depth (one system call per buffer,
// no DIR stream, nothing allocated per folder): the floor of one thread. With --read it also
// reads every regular file whose name ends with SUFFIX (bytes compared exactly) to its end in
// 64 KiB chunks: the floor for a search that must read those files. Links are not followed.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Counts {
  std::uint64_t folders = 0;
  std::uint64_t others = 0;
  std::uint64_t filesRead = 0;
  std::uint64_t bytesRead = 0;
};

struct ReadRule {
  const char* suffix = nullptr;  // null: read nothing
  std::size_t suffixLength = 0;
};

bool EndsWith(const char* name, const ReadRule& rule) {
  const std::size_t length = std::strlen(name);
  return length >= rule.suffixLength &&
         std::memcmp(name + length - rule.suffixLength, rule.suffix, rule.suffixLength) == 0;
}

void ReadToEnd(int folderFd, const char* name, Counts& counts) {
  // O_NONBLOCK so that a FIFO named like a page cannot hang the walk; fstat keeps it to
  // regular files.
  const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    static char chunk[64 * 1024];
    ++counts.filesRead;
    ssize_t got = 0;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
      counts.bytesRead += got;
  }
  close(fd);
}

void Walk(int folderFd, const ReadRule& rule, Counts& counts) {
  DIR* dir = fdopendir(folderFd);
  if (dir == nullptr) {
    close(folderFd);
    return;
  }
  ++counts.folders;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
      continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      isFolder =
          fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    if (!isFolder) {
      ++counts.others;
      if (rule.suffix != nullptr && EndsWith(name, rule))
        ReadToEnd(dirfd(dir), name, counts);
      continue;
    }
    const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0)
      Walk(child, rule, counts);
  }
  closedir(dir);
}

// The raw walk: one 32 KiB buffer per level of depth, kept for the whole walk.
class RawWalk {
 public:
  RawWalk(const ReadRule& rule, Counts& counts) : rule_(rule), counts_(counts) {}

  void Walk(int folderFd, std::size_t depth) {
    if (buffers_.size() <= depth)
      buffers_.push_back(std::make_unique<char[]>(kBufferBytes));
    char* buffer = buffers_[depth].get();
    ++counts_.folders;
    for (;;) {
      const ssize_t got = getdents64(folderFd, buffer, kBufferBytes);
      if (got <= 0)
        break;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
          continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
          struct stat info {};
          isFolder =
              fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        if (!isFolder) {
          ++counts_.others;
          if (rule_.suffix != nullptr && EndsWith(name, rule_))
            ReadToEnd(folderFd, name, counts_);
          continue;
        }
        const int child = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
          Walk(child, depth + 1);
      }
    }
    close(folderFd);
  }

 private:
  static constexpr std::size_t kBufferBytes = 32 * 1024;
  const ReadRule& rule_;
  Counts& counts_;
  std::vector<std::unique_ptr<char[]>> buffers_;
};

int Usage() {
  std::fputs("usage: bare-walk [--raw] [--read SUFFIX] ROOT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ReadRule rule;
  const char* rootPath = nullptr;
  bool raw = false;
  if (argc >= 2 && std::strcmp(argv[1], "--raw") == 0) {
    raw = true;
    --argc;
    ++argv;
  }
  if (argc == 2 && argv[1][0] != '-') {
    rootPath = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--read") == 0 && argv[2][0] != 0) {
    rule = {argv[2], std::strlen(argv[2])};
    rootPath = argv[3];
  } else {
    return Usage();
  }
  const int root = open(rootPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::perror(rootPath);
    return 2;
  }
  Counts counts;
  if (raw) {
    RawWalk(rule, counts).Walk(root, 0);
  } else {
    Walk(root, rule, counts);
  }
  std::printf("%llu folders, %llu other entries", static_cast<unsigned long long>(counts.folders),
              static_cast<unsigned long long>(counts.others));
  if (rule.suffix != nullptr) {
    std::printf(", %llu files read, %llu bytes", static_cast<unsigned long long>(counts.filesRead),
                static_cast<unsigned long long>(counts.bytesRead));
  }
  std::printf("\n");
  return 0;
}
