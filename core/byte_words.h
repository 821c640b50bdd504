#pragma once
// Eight bytes of a name at a time: the tests a file-system walk runs on every name it lists.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kovra {

inline constexpr std::size_t kWordBytes = 8;
inline constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The eight bytes at `bytes`, which need no alignment.
inline std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// `byte` in every byte of a word.
constexpr std::uint64_t EveryByte(unsigned char byte) {
  return kLowBits * byte;
}

// Nonzero exactly when some byte of `word` is zero. Which bits are set says nothing of where.
constexpr std::uint64_t AnyZeroByte(std::uint64_t word) {
  return (word - kLowBits) & ~word & kHighBits;
}

// Nonzero exactly when some byte of `word` is `pattern`'s byte (a word made by EveryByte).
constexpr std::uint64_t AnyByteOf(std::uint64_t word, std::uint64_t pattern) {
  return AnyZeroByte(word ^ pattern);
}

}  // namespace kovra
