#pragma once
// A check that a piece of text may stand inside an XML document's root element: the records a
// program adds to a shared dispenser document are checked before they reach it, so that one bad
// record (a caller's own coded formula, a text no writer escaped) never makes the document
// unreadable for every dispenser that reads it.
#include <string_view>

#include "output/xml_characters.h"

// True when `text` is well-formed element content: character data and references, elements
// whose tags balance (attributes quoted, no name twice), comments, CDATA sections and
// processing instructions; every character one that `encoding` holds and XML admits. Element
// and attribute names are held to ASCII, which is all the documents use. An empty text is
// well-formed.
bool IsWellFormedContent(std::string_view text, XmlEncoding encoding);
