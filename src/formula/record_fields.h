#pragma once
// Field reads shared by the formula records.
#include <string>

class Wdbase;

// The field text without trailing blanks, at most `max_chars` characters; "" when the field
// does not exist.
std::string ReadTrimmed(Wdbase* db, const char* field, int max_chars);

// A yes/no field, whether the table keeps it as a logical (T/F) or as a number (1/0).
int ReadFlag(Wdbase* db, const char* field);

// True when the table is open and stands on a record (not at end of file).
bool OnRecord(Wdbase* db);
