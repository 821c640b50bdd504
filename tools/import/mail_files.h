#pragma once
// E-mail as people keep it on disk: single message files (.eml, Apple Mail's .emlx), mbox
// files, Maildir folders (Maildir++ and nested) and MH folders. Each message is handed to a sink
// as soon as it has been read whole; a message that cannot be read is named and left out.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/file_reading.h"
#include "tools/import/imported_records.h"

namespace kovra::import {

using MessageSink = std::function<void(ImportedMessage&&)>;

// A line of the report about a file: a message left out (`skipped`), or a note on one taken.
struct FileProblem {
  std::filesystem::path file;
  std::string reason;
  bool skipped = true;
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

// One message in a file of its own, into `folder`; the file frames it, whatever its headers
// say of its length. False, with the reason, when the file is empty, cut, not a message or its
// header block is larger than any mail program writes. What the mail library said of it goes
// into `notes` when given. Memory stays within about twice the file's size.
bool ReadMessageFile(const std::filesystem::path& file, MailFolder folder, std::uint32_t flags,
                     const MessageSink& sink, std::string& error,
                     std::vector<FileProblem>* notes = nullptr);

// One Apple Mail message file (.emlx: a line with the message's byte count, the message, a
// property list with its flags), into the folder of the mailbox ("NAME.mbox") that holds it.
bool ReadEmlxFile(const std::filesystem::path& file, const MessageSink& sink, std::string& error,
                  std::vector<FileProblem>* notes = nullptr);

// Where to begin reading an mbox: 0, or the end of what an earlier read took, where the next
// "From " line begins (after any blank lines). Where to end: the file's size when it was
// stamped, or -1 for wherever the file ends.
struct MboxRange {
  std::uint64_t begin = 0;
  std::int64_t end = -1;
};

// Every message of an mbox file from the range's beginning, into the folder its name stands
// for; Thunderbird's read mark is kept and the messages it has deleted but not yet compacted
// away are left out. A message that cannot be read is left out and named in `problems` by its
// number; the others are read. False, with the reason, only when the file is no mbox, cannot be
// read, or no "From " line begins where the range does. Memory is bounded by the largest
// message, not by the file.
//
// With an end given, a file whose size is no longer that end is being written: its last
// message up to the end may be one the writer has not finished, so it is not read, and where
// its "From " line begins goes into `unreadFrom` (else -1), for the next read to begin there.
bool ReadMboxFile(const std::filesystem::path& file, const MessageSink& sink,
                  std::vector<FileProblem>& problems, std::string& error,
                  const MboxRange& range = {}, std::int64_t* unreadFrom = nullptr);

// True when the folder is a Maildir: it holds "cur", or "new" and "tmp" (a copy leaves out
// the empty ones).
bool IsMaildir(const std::filesystem::path& folder);

// One message file of a Maildir, with the folder and flags its place and name give it.
struct MaildirMessage {
  std::filesystem::path file;
  MailFolder folder = MailFolder::kInbox;
  std::uint32_t flags = 0;
  // The file its folder's listing found, when it was looked at there: no other is read.
  std::optional<FileIdentity> listed;
};

// A Maildir or one of its Maildir++ subfolders, with the device folder its messages go to.
struct MaildirFolder {
  std::filesystem::path folder;
  MailFolder mailFolder = MailFolder::kInbox;
};

// The Maildir itself, then its Maildir++ subfolders (".Sent", ".Drafts", ...) and the Maildirs
// nested in it without dots ("Sent/", "Archive/2013/", as Dovecot's LAYOUT=fs, mbsync and
// offlineimap keep them), by name. A folder that cannot be listed is named in `problems`.
std::vector<MaildirFolder> MaildirFolders(const std::filesystem::path& folder,
                                          std::vector<FileProblem>& problems);

// The flags a Maildir file name carries after ":2," (S seen, D draft), and its folder gives.
std::uint32_t MaildirFlags(std::string_view name, bool inNew, MailFolder folder);

// The message files of a Maildir and of its Maildir++ subfolders (".Sent", ".Drafts", ...), in
// folder order and by name. A symbolic link is passed over, as a linked folder is, and listed
// in `problems` with a folder that cannot be listed.
std::vector<MaildirMessage> ListMaildir(const std::filesystem::path& folder,
                                        std::vector<FileProblem>& problems);

// Reads the listed message files (.emlx files as Apple Mail writes them); one that does not
// parse is left out and listed in `problems`, the others are read.
void ReadMaildirMessages(const std::vector<MaildirMessage>& messages, const MessageSink& sink,
                         std::vector<FileProblem>& problems);

// ListMaildir, then ReadMaildirMessages.
void ReadMaildir(const std::filesystem::path& folder, const MessageSink& sink,
                 std::vector<FileProblem>& problems);

// True when the folder is a mailbox of Apple Mail's own store: "NAME.mbox" without an "mbox"
// file, its messages in .emlx files in "Messages" folders below it.
bool IsAppleMailbox(const std::filesystem::path& folder);

// The .emlx files of an Apple Mail mailbox by path, those of the mailboxes nested in it
// ("Work.mbox/Projects.mbox") left to them.
std::vector<MaildirMessage> ListAppleMailbox(const std::filesystem::path& folder,
                                             std::vector<FileProblem>& problems);

// True when the file begins with the "From " line of an mbox; with `headerFollows`, only when
// a header line follows it too.
bool LooksLikeMbox(const std::filesystem::path& file, bool headerFollows = false);

// True when the file begins with the header block of an e-mail message (header lines alone up
// to a blank line, among them one that every delivered message has: From, Date, Message-ID,
// Received or Return-Path), as the message files of Maildir, MH and notmuch folders do.
bool LooksLikeMessageFile(const std::filesystem::path& file);

// True when the folder is an MH folder: it holds ".mh_sequences", or files named by numbers
// alone, the first of them a message.
bool IsMhFolder(const std::filesystem::path& folder);

// The messages of an MH folder by number, into the folder its name stands for; read unless in
// the "unseen" sequence. Files of deleted messages (",12") and names starting with a dot are
// not messages.
std::vector<MaildirMessage> ListMhFolder(const std::filesystem::path& folder,
                                         std::vector<FileProblem>& problems);

}  // namespace kovra::import
