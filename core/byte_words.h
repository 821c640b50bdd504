#pragma once
// Eight bytes of a name at a time: the tests a file-system walk runs on every name it lists.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kovra {

// A word's first byte in memory is its lowest (LoadWord): the byte order of every host built for.
static_assert(std::endian::native == std::endian::little);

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

// The place of the first byte that AnyZeroByte marks: the first zero byte of the word, in the
// order of memory (a mark above it may be false, never one below it).
constexpr std::size_t FirstMarkedByte(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// A mask that keeps the first `count` bytes of a word, in the order of memory (count below 8).
constexpr std::uint64_t BytesBelow(std::size_t count) {
  return count == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * count);
}

// Nonzero exactly when some byte of `word` is `pattern`'s byte (a word made by EveryByte).
constexpr std::uint64_t AnyByteOf(std::uint64_t word, std::uint64_t pattern) {
  return AnyZeroByte(word ^ pattern);
}

}  // namespace kovra
