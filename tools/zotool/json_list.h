#pragma once
// The JSON form of the list commands: one array, each element on a line of its own, so that a
// script reads it whole and a person or grep still sees one record per line. No records: "[]".
#include <string>
#include <vector>

// Prints `objects` (each already JSON text) as that array, ending with a line break.
void PrintJsonList(const std::vector<std::string>& objects);
