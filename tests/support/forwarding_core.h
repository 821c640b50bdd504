/*
 * Stands between the program and a CoreServices object, passing arguments and results through
 * unchanged. A derived class overrides single calls and reaches the wrapped object through real().
 */
#pragma once
// Core services that hand every call to the device's real ones, installed while they live:
// a test overrides the calls it watches or makes fail.

#include "platform/core_services.h"

namespace kovra::testing {

class ForwardingCore : public CoreServices {
 public:
  // Only a reference is kept, so `real` must outlive this object. Installation happens before a
  // derived class's own members are built.
  explicit ForwardingCore(CoreServices& real) : real_(real) { InstallCoreServices(this); }
  // The wrapped services go back in, not null, so the device stays usable for the rest of the
  // test.
  ~ForwardingCore() override { InstallCoreServices(&real_); }
  ForwardingCore(const ForwardingCore&) = delete;
  ForwardingCore& operator=(const ForwardingCore&) = delete;

  void GetModulePath(char16_t* out, std::size_t units) override { real_.GetModulePath(out, units); }
  std::unique_ptr<FolderListing> FindFirst(const char16_t* pattern, FindEntry& first) override {
    return real_.FindFirst(pattern, first);
  }
  std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) override {
    return real_.Open(path, mode);
  }
  bool DeleteFile(const char16_t* path) override { return real_.DeleteFile(path); }
  bool ReplaceFile(const char16_t* from, const char16_t* to) override {
    return real_.ReplaceFile(from, to);
  }
  FileTime UniversalToLocal(FileTime universal) override {
    return real_.UniversalToLocal(universal);
  }
  FileTime LocalToUniversal(FileTime local) override { return real_.LocalToUniversal(local); }
  void UpperCaseInPlace(char16_t* text) override { real_.UpperCaseInPlace(text); }
  // The wrapped services know nothing of a failure that an override makes up, so such a class must
  // override this too if the code under test reads the error.
  std::uint32_t LastError() override { return real_.LastError(); }

 protected:
  CoreServices& real() { return real_; }

 private:
  CoreServices& real_;
};

}  // namespace kovra::testing
