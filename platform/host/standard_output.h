#pragma once
// The end of a command-line program's report on standard output: a full disk or a closed pipe
// is noticed there, not lost at exit.

namespace kovra {

// To be called after a write to std::cout that may have failed, when the program goes on to
// other calls: keeps the errno of the first failure for FinishStandardOutput.
void NoteStandardOutputFailure();

// Pushes everything printed to std::cout out to its file and closes it. Gives 0, or the errno
// of the write that failed.
int FinishStandardOutput();

}  // namespace kovra
