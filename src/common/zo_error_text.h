#pragma once
// Texts for dispenser (hardware) error codes and for the last system error.
//
// Each form of Zo_GetHwErrorString returns a text held by the library for the calling thread;
// the next call of the same form overwrites it, so callers copy it before asking again.
#include <cstdint>

#include "common/zo_message_table.h"

// The message of `code` from `table` (first 81 characters); when `number` >= 1 the text loses its
// outer blanks and gets " N. %3d" of the number. An empty text becomes `default_text` (first 81
// characters) when given. "%04X%s%s" (code, prefix, text) with a prefix, else
// "%04X\t (%d) %s" (code, code, text).
const char* Zo_GetHwErrorString(int32_t code, int number, Zo_MessageTable* table, const char* prefix,
                                const char* default_text);

// With `split`, the code is a group (code & 0xFF00) and a number (code & 0xFF), except that 0x7007
// and groups from 0x8000 up have group -1 and number 0; the message of a group other than -1 is
// looked up and its number appended as above. Otherwise (and without split: group -1, number 0)
// the message of the whole code. *group and *number receive them when not null. Text and result
// as in the first form, with the whole code.
const char* Zo_GetHwErrorString(bool split, int32_t code, Zo_MessageTable* table, const char* prefix,
                                const char* default_text, int* group, int* number);

// For a code given as text: an empty `text` takes `default_text` (first 81 characters). When
// `code_text` reads as a number n >= 1: "%04X%s%s" (n, prefix, text) with a prefix, else
// "%04X\t (%d) %s" (n, n, text); otherwise "%s%s%s" (code_text, prefix, text) with a prefix, else
// "%s\t (%s) %s" (code_text, code_text, text).
const char* Zo_GetHwErrorString(const char* code_text, const char* prefix, const char* text,
                                const char* default_text);

// Shows the text of the last system error (errno) as a notice titled with the application's name.
// With `skip_when_none` set, nothing happens when there is no error.
void Zo_GetLastErrorMessage(bool skip_when_none);
