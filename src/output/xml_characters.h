#pragma once
// Which bytes of a text are characters of a dispenser document: those the declared encoding
// holds and XML 1.0 admits. One byte that is neither makes the whole document unreadable to
// the dispenser, so writers map such bytes and documents refuse records that hold them.
#include <cstddef>
#include <string_view>

enum class XmlEncoding {
    kWindows1252,  // single bytes; five of the upper half are undefined
    kUtf8,         // well-formed UTF-8 sequences only
    kOtherPage,    // the other code pages: only the control bytes are checked
};

// The encoding this workstation's documents declare (zo_GetXMLCharSet).
XmlEncoding DocumentEncoding();

// The encoding an XML declaration names ("windows-1252", "UTF-8", ...; case does not matter).
XmlEncoding EncodingNamed(std::string_view name);

// The length in bytes of the character that starts at `text[at]` when `encoding` holds it and
// XML admits it; 0 when it does not (a control byte other than tab, line feed and carriage
// return, a byte the code page leaves undefined, a broken or over-long UTF-8 sequence, a
// surrogate, U+FFFE or U+FFFF).
size_t XmlCharacterAt(std::string_view text, size_t at, XmlEncoding encoding);

// Whether the code point `value` may stand in an XML 1.0 document (as a character reference).
bool IsXmlCodePoint(unsigned long value);
