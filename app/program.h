#pragma once
// The program's start and exit.

namespace kovra {

inline constexpr char16_t kProgramTitle[] = u"Kovra Find";
inline constexpr char16_t kMailAttachmentsFolder[] =
    u"\\Program Files\\Connections\\Mail Attachments\\";

// The program entry: brings a running instance forward and gives 0, or runs the main page
// and gives what its modal run gives. Needs the core services, the window services and the
// shell installed.
int RunProgram();

// Deletes the files directly inside the mail attachments folder; folders stay, failures are
// skipped.
void DeleteMailAttachments();

}  // namespace kovra
