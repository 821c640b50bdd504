#pragma once
// Whether a file holds a text: the content test of help pages and documents.

namespace kovra {

class FolderListing;

// 0 when `query` occurs in the bytes of the file at `path` before its first zero byte, compared
// as FindTextInBytes compares them (each query unit's low byte, case-sensitive); 1 when it does
// not, or when the file cannot be opened. Only regular files are opened. The file is read in
// bounded chunks, so a page of any size costs the same memory.
int FindTextInFile(const char16_t* path, const char16_t* query);

// FindTextInFile for the file at `path` that `folder` gave last, opened through the folder
// where the platform can (the walk's way: no path resolved from the root again).
int FindTextInListedFile(FolderListing& folder, const char16_t* path, const char16_t* query);

}  // namespace kovra
