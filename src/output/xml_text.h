#pragma once
// Text as the dispenser documents carry it: markup characters escaped as character references,
// and the encoding name the documents declare for the workstation's code page.
#include <string>

// `out` := `text` with each of " & ' < > replaced by its character reference ("&#x22;" ...)
// and each byte that is no character of the declared encoding by a blank: the control bytes
// XML forbids (below 0x20, except tab, line feed and carriage return), the bytes windows-1252
// leaves undefined, and under UTF-8 every byte of a broken sequence (XmlCharacterAt). Every
// other byte is copied. A null `text` gives "".
std::string& Zo_TranslateStringForXml(const char* text, std::string& out);
std::string& Zo_TranslateStringForXml(const std::string& text, std::string& out);

// The encoding name for the workstation's ANSI code page ("windows-1252" for any page without
// a name of its own).
void zo_GetXMLCharSet(std::string& out);
