#pragma once
// The matchers every search asks whether an item is a hit. They work on zero-terminated texts,
// allocate nothing, keep no state and never fold case: the caller applies the case policy
// (match/case_policy.h) before it calls them.
//
// MatchSuffix answers like a predicate (1 = the text ends with the ending). The occurrence
// matchers answer like a comparison: 0 when the pattern occurs, 1 when it does not.

#include <cstddef>

namespace kovra {

// A phone number keeps at most this many units once its punctuation is removed.
inline constexpr std::size_t kPhoneNumberUnits = 50;

// 1 when text ends with ending, unit for unit; 0 otherwise, and 0 when either is empty.
int MatchSuffix(const char16_t* text, const char16_t* ending);

// 0 when pattern occurs in text; 1 otherwise. An empty pattern occurs in every text.
int FindText(const char16_t* text, const char16_t* pattern);

// 0 when pattern occurs in the raw bytes before the terminating zero, a byte matching a
// pattern unit when it equals the unit's low 8 bits (no code page conversion: U+00E9 matches
// the byte 0xE9); 1 otherwise. An empty pattern occurs in every text.
int FindTextInBytes(const char* bytes, const char16_t* pattern);

// FindTextInBytes that, when the pattern does not occur, also points `zero` (when not null) at
// the terminating zero byte: a caller reading a file in chunks learns from the same pass
// whether its content ended within the chunk.
int FindTextInBytesToZero(const char* bytes, const char16_t* pattern, const char** zero);

// 0 when pattern occurs in text once "(", ")", "-", "+", " ", "<" and ">" are removed from the
// text (not from the pattern); 1 otherwise, and 1 when either is empty. Only the first
// kPhoneNumberUnits kept units take part: nothing longer is a phone number, and the copy stays
// on the stack.
int FindInPhoneNumber(const char16_t* text, const char16_t* pattern);

// True for the units FindInPhoneNumber removes from a number.
bool IsPhonePunctuation(char16_t unit);

}  // namespace kovra
