// Fuzz target: the same bytes read as one .eml message and as an mbox file.

#include "fuzz/fuzz_input.h"
#include "tools/import/mail_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  std::size_t rawBytes = 0;
  const kovra::import::MessageSink sink = [&](kovra::import::ImportedMessage&& message) {
    rawBytes += message.rawText.size();
  };
  std::string error;
  kovra::import::ReadMessageFile(kovra::fuzz::WriteScratchFile("message.eml", input),
                                 kovra::import::MailFolder::kInbox, 0, sink, error);
  std::vector<kovra::import::FileProblem> problems;
  kovra::import::ReadMboxFile(kovra::fuzz::WriteScratchFile("Sent", input), sink, problems, error);
  // Each message is a part of the input: an mbox holds its messages once each.
  kovra::fuzz::Require(rawBytes <= 2 * size, "messages made of the input's bytes");
  return 0;
}
