#pragma once
// E-mail as people keep it on disk: single message files (.eml), mbox files and Maildir
// folders. Each message is handed to a sink as soon as it has been read whole; the caller
// decides what a failure later in the same file means for the messages already handed out.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/imported_records.h"

namespace kovra::import {

using MessageSink = std::function<void(ImportedMessage&&)>;

struct FileProblem {
  std::filesystem::path file;
  std::string reason;
};

// The folder a mail folder's own name stands for ("Sent", ".Drafts", "Trash", ...); Inbox for
// any other name, so that nothing is left out.
MailFolder FolderForMailboxName(std::string_view name);

// The name of the mail folder an mbox file holds: its own name without an ending ("Sent",
// "Sent.mbox"), or for the file "mbox" of a mail program's bundle the bundle's name ("Sent
// Messages.mbox/mbox").
std::string MailboxNameOf(const std::filesystem::path& mboxFile);

// A mail folder's bundle: a folder "NAME.mbox" holding its messages in the file "mbox".
bool IsMboxBundle(const std::filesystem::path& folder);

// One message in a file of its own, into `folder`. False, with the reason, when the file is
// empty, cut, not a message or its header block is larger than any mail program writes.
// Memory stays within about twice the file's size.
bool ReadMessageFile(const std::filesystem::path& file, MailFolder folder, std::uint32_t flags,
                     const MessageSink& sink, std::string& error);

// Where to begin reading an mbox: 0, or the end of what an earlier read took, where the next
// "From " line begins (after any blank lines).
struct MboxRange {
  std::uint64_t begin = 0;
};

// Every message of an mbox file from the range's beginning, into the folder its name stands
// for. False, with the reason, at the first message that is cut or does not parse, or when no
// "From " line begins where the range does.
bool ReadMboxFile(const std::filesystem::path& file, const MessageSink& sink, std::string& error,
                  const MboxRange& range = {});

// True when the folder holds the "cur" and "new" folders of a Maildir.
bool IsMaildir(const std::filesystem::path& folder);

// One message file of a Maildir, with the folder and flags its place and name give it.
struct MaildirMessage {
  std::filesystem::path file;
  MailFolder folder = MailFolder::kInbox;
  std::uint32_t flags = 0;
};

// A Maildir or one of its Maildir++ subfolders, with the device folder its messages go to.
struct MaildirFolder {
  std::filesystem::path folder;
  MailFolder mailFolder = MailFolder::kInbox;
};

// The Maildir itself, then its Maildir++ subfolders (".Sent", ".Drafts", ...) by name. A
// Maildir that cannot be listed for its subfolders is named in `problems`.
std::vector<MaildirFolder> MaildirFolders(const std::filesystem::path& folder,
                                          std::vector<FileProblem>& problems);

// The flags a Maildir file name carries after ":2," (S seen, D draft), and its folder gives.
std::uint32_t MaildirFlags(std::string_view name, bool inNew, MailFolder folder);

// The message files of a Maildir and of its Maildir++ subfolders (".Sent", ".Drafts", ...), in
// folder order and by name. A symbolic link is passed over, as a linked folder is, and listed
// in `problems` with a folder that cannot be listed.
std::vector<MaildirMessage> ListMaildir(const std::filesystem::path& folder,
                                        std::vector<FileProblem>& problems);

// Reads the listed message files; one that does not parse is left out and listed in
// `problems`, the others are read.
void ReadMaildirMessages(const std::vector<MaildirMessage>& messages, const MessageSink& sink,
                         std::vector<FileProblem>& problems);

// ListMaildir, then ReadMaildirMessages.
void ReadMaildir(const std::filesystem::path& folder, const MessageSink& sink,
                 std::vector<FileProblem>& problems);

// True when the file begins with the "From " line of an mbox.
bool LooksLikeMbox(const std::filesystem::path& file);

}  // namespace kovra::import
