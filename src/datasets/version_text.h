#pragma once
// Version texts of a data set ("1.05", " 1.05" as "%5.2f" writes it): the number they stand for,
// read the same way whatever locale the host process has set.
#include <optional>
#include <string_view>

// The number at the start of `text` after blanks ("1.05", " 1.05", "2"); nullopt when the text
// does not start with one, so that no stray text passes for version 0.
std::optional<double> VersionNumber(std::string_view text);
