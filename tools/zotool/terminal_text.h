#pragma once
// Text between the terminal and the workstation's own tables (customers, history, inventory).
// The terminal speaks UTF-8; those tables hold 8-bit text in the workstation's code page
// ($ZO_ACP, 1252 unless set). Text is converted here, at zotool's edge, both ways, so that a name
// typed as "Zoë" is stored as the code page's one byte and shown back as "Zoë".
#include <optional>
#include <string>

namespace zotool {

// `typed` (UTF-8) as the tables store it; nullopt when it is not UTF-8 or holds a character the
// code page lacks (it would be stored as something else).
std::optional<std::string> StoredFromTyped(const std::string& typed);

// Stored text as UTF-8 for a table view: control characters (a stored line feed, escape, tab)
// shown as \xNN, so that a record can neither break the view's lines nor drive the terminal.
std::string ShownText(const std::string& stored);

// The display width of UTF-8 text: its characters, not its bytes.
size_t ShownWidth(const std::string& utf8);

// Stored text as a quoted JSON string of its UTF-8 characters, control characters as \u00XX.
std::string JsonText(const std::string& stored);

}  // namespace zotool
