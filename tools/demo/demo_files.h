#pragma once
// The sample files of a demo device: the same every time, so that searches on it give the same
// hits on every machine.

#include <filesystem>

#include "tools/demo/file_tree_writer.h"

namespace kovra::demo {

// One unit of generated files: a folder \Archive\SetNNNN with 10 boxes of 10 cases (111
// folders), 10 files of mixed kinds and letter cases in each case, and a Help folder of help
// pages of 26 to 78 KiB of text, about 50 KiB on average.
inline constexpr unsigned kUnitFiles = 1000;
inline constexpr unsigned kUnitHelpPages = 20;
inline constexpr unsigned kUnitFolders = 112;

// A handheld's own files, written into the host folder of the device's "\": documents,
// workbooks, slides, pictures, music, videos and other files in nested folders, notes and help
// pages with texts to find. Throws WriteError.
void WriteShowcaseFiles(const std::filesystem::path& fsRoot, WrittenCounts& counts);

// Units firstUnit to firstUnit + units - 1 of generated files. Throws WriteError.
void WriteGeneratedUnits(const std::filesystem::path& fsRoot, unsigned firstUnit, unsigned units,
                         WrittenCounts& counts);

}  // namespace kovra::demo
