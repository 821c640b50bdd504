// Fuzz target: the Android backup XML of text messages and calls.

#include "fuzz/fuzz_input.h"
#include "tools/import/phone_backup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kovra::import::PhoneBackup backup;
  std::string error;
  const bool read = kovra::import::ReadPhoneBackup(
      kovra::fuzz::WriteScratchFile("backup.xml", {data, size}), backup, error);
  kovra::fuzz::Require(read || !error.empty(), "a refused backup says why");
  return 0;
}
