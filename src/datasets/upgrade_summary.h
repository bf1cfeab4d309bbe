#pragma once
// What a structure conversion did to a table's fields, said in words for the people who run the
// upgrade: "renamed CNT_ID to PTR_ID; widened ID (4 to 5); added PROD_KEY, SUBP_KEY; kept the
// shop's own NOTE".
#include <string>
#include <vector>

// The summary of a conversion log (its INSERT, CHANGE and KEEP lines); lines of any other form
// are left out. Empty when the log says nothing was changed.
std::string SummariseFieldChanges(const std::vector<std::string>& conversionLog);
