#pragma once
// Code pages. Stored text is 8-bit in the data set's code page; the workstation has an "ANSI" code
// page for its programs and an "OEM" one that some data files (the description file) are written
// in. The host has neither notion, so both come from the environment.
#include <string>

namespace platform {

// $ZO_ACP when it is a valid number, else 1252.
unsigned AnsiCodePage();

// $ZO_OEMCP when it is a valid number, else 850.
unsigned OemCodePage();

// `text` converted from code page `from` to code page `to` (65001 is UTF-8). Bytes that have no
// counterpart stay as they are; when the host cannot convert between the two pages at all, the
// text is returned unchanged.
std::string ConvertCodePage(const std::string& text, unsigned from, unsigned to);

// True when `byte` opens a two-byte character in `code_page` (the East Asian double-byte pages);
// text routines step over such pairs so that a trailing byte is never taken for a backslash.
bool IsLeadByte(unsigned code_page, unsigned char byte);

std::string OemToAnsi(const std::string& text);
std::string AnsiToOem(const std::string& text);

}  // namespace platform
