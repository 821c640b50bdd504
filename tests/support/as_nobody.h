#pragma once
// Runs part of a test as a user who owns nothing of the test's files: what a person who may
// read a device but not write it sees, and folders that cannot be listed, which root always
// can. The tests run as root in CI, so they fork a child that gives root up.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kovra::testing {

// Runs `work` in a forked child as the user "nobody" and gives what it returned; nullopt when
// this process cannot change its user (it does not run as root) or the child did not end well.
std::optional<std::string> RunAsNobody(const std::function<std::string()>& work);

// Runs `work` where file permissions stop a reader: in this process when it is not root, else
// as RunAsNobody does; nullopt when root could not be given up.
std::optional<std::string> RunWherePermissionsHold(const std::function<std::string()>& work);

// Lets every user list and read the folder, the folders above it and everything below it, as
// a device in a shared place allows; nothing becomes writable.
void LetOthersRead(const std::filesystem::path& folder);

// Gives the folder and everything below it to "nobody", who may then write there.
void GiveToNobody(const std::filesystem::path& folder);

}  // namespace kovra::testing
