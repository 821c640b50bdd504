#pragma once
// option.dat beside the program: the image of SearchOptions between runs. Read once when the
// main page opens, written at start, after a confirmed reset and at exit. Every file error is
// silent: the options in memory stay in force.

namespace kovra {

// Fills searchOptions from the file. Without a file that can be opened, applies the defaults.
// A file shorter than the image replaces only the record's first bytes; a longer one gives
// its first 188 bytes.
void LoadOptions();

// Writes the image of searchOptions over the first 188 bytes of the file, creating it when it
// is missing; a longer file keeps its length and the bytes after the image. The file changes
// whole or not at all; one that exists but cannot be written is left alone.
void SaveOptions();

}  // namespace kovra
