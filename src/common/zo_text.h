#pragma once
// Text routines. They work in place on 8-bit text in the workstation's ANSI code page (double-byte
// characters are stepped over whole) and take null texts quietly.
#include <string>

// The characters white-space trimming removes.
constexpr const char* kZoWhiteSpace = " \t\r\n\v\f";

// Removes every leading and trailing character of `text` that is in `characters` (null or ""
// changes nothing); Ltrim only the leading ones, Rtrim only the trailing ones.
void Zo_StringTrim(std::string* text, const char* characters);
void Zo_StringLtrim(std::string* text, const char* characters);
void Zo_StringRtrim(std::string* text, const char* characters);

// Removes `n` bytes from `position` on (fewer at the end of the text); nothing when the position
// is not inside the text or n is not positive. A double-byte character with a byte in that
// range is removed whole, so no half of one is left.
void Zo_StringDelete(std::string* text, int position, int n);

// 1 for a null, empty or blank-only text, else 0.
int Zo_StringEmpty(const char* text);

// Items of `text` separated by `separator`: the separators, plus 1 when text follows the last
// one ("a,b,c" 3, "a,b," 2, "abc" 1, "" 0).
int Zo_StringParse_GetNum(const char* text, char separator);

// The item at 0-based `index` into *item (null skips it); false for an empty text or an index
// that is not one of the Zo_StringParse_GetNum items.
bool Zo_StringParse_GetItem(std::string* item, const char* text, int index, char separator);
