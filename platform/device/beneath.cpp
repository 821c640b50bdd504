#include "platform/device/beneath.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kovra {

int OpenBeneath(int baseFd, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd = -1;
  // The kernel answers EAGAIN when a rename raced with the lookup; a lease held by another
  // process answers it too, so the retries are few.
  for (int attempt = 0; attempt < 4; ++attempt) {
    fd = syscall(SYS_openat2, baseFd, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != EINTR && errno != EAGAIN))
      break;
  }
  return static_cast<int>(fd);
}

}  // namespace kovra
