/*
 * Holds one host file descriptor behind the OpenFile interface, with copying deleted so that two
 * objects cannot come to share the descriptor by being copied.
 */
#pragma once
// An open regular host file.

#include "platform/core_services.h"

namespace kovra {

class HostOpenFile final : public OpenFile {
 public:
  // The descriptor is stored as given, without a check.
  explicit HostOpenFile(int fd) : fd_(fd) {}
  ~HostOpenFile() override;
  HostOpenFile(const HostOpenFile&) = delete;
  HostOpenFile& operator=(const HostOpenFile&) = delete;

  std::int64_t Read(void* buffer, std::size_t bytes) override;
  std::int64_t Write(const void* buffer, std::size_t bytes) override;
  bool SeekTo(std::uint64_t position) override;
  bool Flush() override;
  std::uint64_t Size() override;
  FileTime LastWriteTime() override;

 private:
  int fd_;
};

}  // namespace kovra
