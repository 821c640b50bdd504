#include "search/messaging/raw_text.h"

#include <cstdint>

namespace kovra {

std::size_t ReadRawText(Message& message, char16_t* out, std::size_t maxBytes) {
  std::size_t length = 0;
  out[0] = 0;
  std::unique_ptr<RawTextStream> stream = message.OpenRawText();
  if (!stream)
    return 0;
  std::uint8_t chunk[kRawTextReadBytes];
  for (std::size_t read = 0; read < maxBytes / kRawTextReadBytes; ++read) {
    const std::int64_t got = stream->Read(chunk, sizeof chunk);
    if (got <= 0)
      break;
    for (std::int64_t i = 0; i < got; ++i) {
      if (chunk[i] == 0) {
        out[length] = 0;
        return length;
      }
      out[length++] = static_cast<char16_t>(static_cast<std::int8_t>(chunk[i]));
    }
    if (static_cast<std::size_t>(got) < kRawTextReadBytes)
      break;
  }
  out[length] = 0;
  return length;
}

}  // namespace kovra
