#pragma once
// A history document takes records only while it is this library's own and whole. A document cut
// inside a record, or one holding something else, would swallow every later record into a file no
// reader can parse: it is renamed aside instead, whole as it was, and the next record starts a new
// document.
class Zo_XmlFile;

// Makes the file `document` names fit to take a history record: a missing or empty file, or one of
// the document's own kind ending with its closing tag (or with the start of it a crash left, or
// right after a whole record) is left where it is; any other is renamed to the first free
// "<NAME>.DAMAGED-<n><.EXT>" beside it and the trace says so. Runs under the document's append
// lock, so a program adding a record meanwhile finishes first. False when an unfit file could not
// be set aside (nothing may then be added to it).
bool SetAsideUnfitHistoryDocument(const Zo_XmlFile& document);
