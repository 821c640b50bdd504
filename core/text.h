#pragma once
// Texts of the system: zero-terminated UTF-16 strings kept in fixed-width fields.
// A field of N units holds at most N - 1 characters; a longer text is cut to fit.
// Every helper here bounds its writes by the field's width and always terminates; a cut
// drops the first half of a surrogate pair whose second half does not fit.

#include <cstddef>
#include <cstdint>

namespace kovra {

// Units before the terminator.
std::size_t TextLength(const char16_t* text);

// Units before the terminator, but never more than maxUnits: for fields that a damaged file
// may have left without a terminator.
std::size_t TextLengthWithin(const char16_t* text, std::size_t maxUnits);

// Replaces dest with src, cut to destUnits - 1 characters.
void CopyText(char16_t* dest, std::size_t destUnits, const char16_t* src);

// Replaces dest with the first srcUnits units of src (src need not be terminated), cut to fit.
void CopyTextUnits(char16_t* dest, std::size_t destUnits, const char16_t* src,
                   std::size_t srcUnits);

// Appends src to dest, cut so that dest keeps its terminator within destUnits.
void AppendText(char16_t* dest, std::size_t destUnits, const char16_t* src);

// Appends value in plain decimal, no leading zeros.
void AppendDecimal(char16_t* dest, std::size_t destUnits, std::uint64_t value);

// True when both texts hold the same units.
bool TextEquals(const char16_t* a, const char16_t* b);

template <std::size_t N>
void CopyText(char16_t (&dest)[N], const char16_t* src) {
  CopyText(dest, N, src);
}

template <std::size_t N>
void AppendText(char16_t (&dest)[N], const char16_t* src) {
  AppendText(dest, N, src);
}

template <std::size_t N>
void AppendDecimal(char16_t (&dest)[N], std::uint64_t value) {
  AppendDecimal(dest, N, value);
}

}  // namespace kovra
