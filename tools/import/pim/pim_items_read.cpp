/*
 * Gathers a reader's items in memory with one entry per identity, and holds the byte-level helpers
 * for reading text: splitting lines, testing for UTF-8, converting windows-1252 and counting
 * repairs. A reader calls TextRepairs as it goes and Report once at the end, as Report does not
 * reset the counts.
 */
#include "tools/import/pim/pim_items_read.h"

#include <unicode/ucnv.h>

namespace kovra::import {

bool PimItemsRead::Take(ReadPimItem item, std::string& /*error*/) {
  if (!item.values.identity.empty()) {
    // The folder kind is part of the key, so an appointment and a task with the same UID stay two
    // items.
    const std::string key = std::to_string(item.values.kind) + ' ' + item.values.identity;
    // items.size() is the index the item gets when it is pushed below. For a known key, emplace
    // changes nothing and yields the earlier index.
    const auto [known, added] = positionOf_.emplace(key, items.size());
    if (!added) {
      ReadPimItem& earlier = items[known->second];
      if (pim::IsOlderRevision(item.values.revision, earlier.values.revision)) {
        notes.push_back(item.label + ": an older copy of the " + earlier.label +
                        "; the newer one is kept");
        return true;
      }
      notes.push_back(item.label + ": the same item as the " + earlier.label +
                      "; the later one is kept");
      // Only the values are replaced: the label still names the first copy, while a third copy is
      // compared with the newest revision.
      earlier.values = std::move(item.values);
      return true;
    }
  }
  items.push_back(std::move(item));
  return true;
}

void TextRepairs::ReadAsWindows1252(std::string_view item, std::string_view property) {
  if (windows1252_++ == 0)
    firstWindows1252_ = std::string(property) + ", " + std::string(item);
}

void TextRepairs::NulBytes(std::string_view item, std::string_view property, std::size_t count) {
  if (nulBytes_ == 0)
    firstNul_ = std::string(property) + ", " + std::string(item);
  nulBytes_ += count;
}

void TextRepairs::Report(PimItemSink& sink) const {
  if (windows1252_ != 0) {
    sink.Note(std::to_string(windows1252_) + (windows1252_ == 1 ? " value" : " values") +
              " not in UTF-8 and without a CHARSET, read as windows-1252 (the first: " +
              firstWindows1252_ + ")");
  }
  if (nulBytes_ != 0) {
    sink.Note(std::to_string(nulBytes_) + (nulBytes_ == 1 ? " NUL byte" : " NUL bytes") +
              " in values, dropped from texts and kept as U+FFFD in UIDs (the first: " + firstNul_ +
              ")");
  }
}

bool RawLineReader::Next(std::string& line) {
  if (!std::getline(in_, line))
    return false;
  if (++number_ == 1 && line.starts_with("\xEF\xBB\xBF"))
    line.erase(0, 3);
  return true;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);
  return text;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const int length = c < 0x80           ? 1
                       : (c >> 5) == 0x6  ? 2
                       : (c >> 4) == 0xE  ? 3
                       : (c >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > bytes.size())
      return false;
    // "été" in windows-1252 is E9 74 E9: E9 announces three bytes, but 74 is not of the form
    // 10xxxxxx, so the text is not UTF-8.
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  // Every byte has a character in windows-1252 (ICU maps the five unassigned ones to the C1
  // controls), so the conversion cannot fail; three bytes of UTF-8 per byte is the most.
  std::string utf8(bytes.size() * 3 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written =
      ucnv_convert("UTF-8", "windows-1252", utf8.data(), static_cast<int32_t>(utf8.size()),
                   bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  // written leaves out the terminating NUL, for which the buffer has its one extra byte. The euro
  // sign, byte 0x80, gets a buffer of 4 and is cut to the 3 bytes written.
  utf8.resize(U_FAILURE(status) ? 0 : static_cast<std::size_t>(written));
  return utf8;
}

}  // namespace kovra::import
