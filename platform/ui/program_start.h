#pragma once
// Starting a host program without a shell and without waiting for it.

#include <string>
#include <vector>

#include <sys/types.h>

namespace kovra {

// A started program's watch: `report` becomes readable when the program has ended (or
// when it can no longer be watched), and ReadEndOfProgram then tells how it ended.
struct ProgramWatch {
  int report = -1;
  pid_t watcher = -1;
};

// Starts `program` (looked up in PATH when it holds no slash) with `arguments` as its whole
// argument list, detached: the program is reparented away from us, so nothing needs to wait
// for it. Gives 0, or the errno that kept the process from starting. With `watch`, a small
// watcher process stays until the program ends, to tell how it ended; the program outlives
// us all the same.
int StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                         ProgramWatch* watch = nullptr);

// Once `watch.report` is readable: the program's exit status, or -1 when it did not exit by
// itself (a signal) or could not be watched. Closes the report and reaps the watcher.
int ReadEndOfProgram(ProgramWatch& watch);

}  // namespace kovra
