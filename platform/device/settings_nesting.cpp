#include "platform/device/settings_nesting.h"

#include <vector>

namespace kovra {
namespace {

bool IsBareKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// One pass over the text, without recursion, keeping the open arrays and inline tables.
class NestingScanner {
 public:
  NestingScanner(std::string_view text, std::size_t deepest) : text_(text), deepest_(deepest) {}

  std::size_t Run() {
    while (pos_ < text_.size() && tooDeepAt_ == std::string_view::npos)
      ScanStatement();
    return tooDeepAt_;
  }

 private:
  struct Open {
    bool isTable = false;
    bool expectsKey = false;     // an inline table after "{" or ","
    std::size_t depth = 0;       // of the array or table itself
    std::size_t valueDepth = 0;  // of the value being read in it
  };

  char At(std::size_t offset) const { return offset < text_.size() ? text_[offset] : '\0'; }

  void Check(std::size_t depth, std::size_t offset) {
    if (depth > deepest_ && tooDeepAt_ == std::string_view::npos)
      tooDeepAt_ = offset;
  }

  void SkipBlanks() {
    while (At(pos_) == ' ' || At(pos_) == '\t')
      ++pos_;
  }
  void SkipToLineEnd() {
    while (pos_ < text_.size() && text_[pos_] != '\n')
      ++pos_;
  }
  // Blanks, line breaks and comments.
  void SkipSpace() {
    for (;;) {
      SkipBlanks();
      if (At(pos_) == '\n' || At(pos_) == '\r') {
        ++pos_;
      } else if (At(pos_) == '#') {
        SkipToLineEnd();
      } else {
        return;
      }
    }
  }

  // A string of any of the four kinds, from its opening quote. An unterminated one ends at
  // the line break (or the end), where the parser reports it.
  void SkipString() {
    const char quote = text_[pos_];
    const bool escapes = quote == '"';
    if (At(pos_ + 1) == quote && At(pos_ + 2) == quote) {
      pos_ += 3;
      while (pos_ < text_.size()) {
        if (escapes && text_[pos_] == '\\') {
          pos_ += 2;
        } else if (text_[pos_] == quote && At(pos_ + 1) == quote && At(pos_ + 2) == quote) {
          pos_ += 3;
          // Up to two quotes of the content may stand right before the closing three.
          for (int extra = 0; extra < 2 && At(pos_) == quote; ++extra)
            ++pos_;
          return;
        } else {
          ++pos_;
        }
      }
      return;
    }
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      if (escapes && text_[pos_] == '\\') {
        pos_ += 2;
      } else if (text_[pos_++] == quote) {
        return;
      }
    }
  }

  // A key of dot-separated parts; gives the depth of its value below `base`.
  std::size_t ScanKey(std::size_t base) {
    std::size_t depth = base;
    for (;;) {
      SkipBlanks();
      ++depth;
      Check(depth, pos_);
      if (At(pos_) == '"' || At(pos_) == '\'') {
        SkipString();
      } else {
        while (IsBareKeyCharacter(At(pos_)))
          ++pos_;
      }
      SkipBlanks();
      if (At(pos_) != '.')
        return depth;
      ++pos_;
    }
  }

  void ScanStatement() {
    SkipSpace();
    if (pos_ >= text_.size())
      return;
    if (text_[pos_] == '[') {
      ++pos_;
      const bool arrayOfTables = At(pos_) == '[';
      if (arrayOfTables)
        ++pos_;
      tableDepth_ = ScanKey(arrayOfTables ? 1 : 0);
      SkipToLineEnd();
      return;
    }
    const std::size_t depth = ScanKey(tableDepth_);
    if (At(pos_) != '=') {
      SkipToLineEnd();
      return;
    }
    ++pos_;
    ScanValue(depth);
  }

  void ScanInlineKey() {
    SkipSpace();
    if (At(pos_) == '}') {
      ++pos_;
      open_.pop_back();
      return;
    }
    Open& table = open_.back();
    table.valueDepth = ScanKey(table.depth);
    table.expectsKey = false;
    if (At(pos_) == '=')
      ++pos_;
  }

  // A value at the top level: read until its line ends outside every bracket.
  void ScanValue(std::size_t depth) {
    topValueDepth_ = depth;
    while (pos_ < text_.size() && tooDeepAt_ == std::string_view::npos) {
      ScanValuePart();
      if (open_.empty() && (At(pos_) == '\n' || pos_ >= text_.size()))
        return;
      if (!open_.empty() && open_.back().expectsKey)
        ScanInlineKey();
    }
  }

  std::size_t CurrentDepth() const {
    return open_.empty() ? topValueDepth_ : open_.back().valueDepth;
  }

  // One character or token of a value.
  void ScanValuePart() {
    const char c = At(pos_);
    if (c == '"' || c == '\'') {
      SkipString();
      return;
    }
    if (c == '#') {
      SkipToLineEnd();
      return;
    }
    if (c == '\n' && open_.empty())
      return;
    ++pos_;
    if (c == '[' || c == '{') {
      const std::size_t depth = CurrentDepth() + 1;
      Check(depth, pos_ - 1);
      open_.push_back(Open{c == '{', c == '{', depth, depth});
    } else if ((c == ']' || c == '}') && !open_.empty()) {
      open_.pop_back();
    } else if (c == ',' && !open_.empty() && open_.back().isTable) {
      open_.back().expectsKey = true;
    }
  }

  std::string_view text_;
  std::size_t deepest_;
  std::size_t pos_ = 0;
  std::size_t tableDepth_ = 0;
  std::size_t topValueDepth_ = 0;
  std::vector<Open> open_;
  std::size_t tooDeepAt_ = std::string_view::npos;
};

}  // namespace

std::size_t FindNestingDeeperThan(std::string_view text, std::size_t deepest) {
  return NestingScanner(text, deepest).Run();
}

TextPlace PlaceOfOffset(std::string_view text, std::size_t offset) {
  TextPlace place;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++place.column;
    }
  }
  return place;
}

}  // namespace kovra
