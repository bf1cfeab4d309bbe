#pragma once
// Record ids kept in text fields. The tables refer to each other's records by ids stored as
// numbers right-aligned in a text field ("%5ld") and sought in that form, so an id must keep
// that form whenever its field changes width or type: "   1" in a field of four characters is
// "    1" in a field of five, never "   1 ".
#include <optional>
#include <string>

// Whether a field of this name holds record ids: "ID", names ending in "_ID" or beginning with
// "ID_", the product and sub-product keys and the approach table's colorant fields.
bool IsRecordIdField(const char* name);

// The text `stored` (a field's bytes, `storedWidth` wide) rewritten right-aligned in `width`
// columns, when it is a whole number stored right-aligned (or `fromNumber`, a numeric field's
// value). Nullopt for anything else (blank, a code, a left-aligned id): that is copied as it is.
std::optional<std::string> AlignedRecordId(const std::string& stored, bool fromNumber, int width);
