#pragma once
// Character-buffer forms of the registry functions, for callers without std::string. A
// non-empty result is copied back, at most size-1 characters, NUL-terminated.

class Wdbase;

void NEZO_CheckDatactl(bool scan, char* roots, int size);
bool NEZO_LocalPathEx(char* path, int size);
int NEZO_SetDatactlDbHandle(Wdbase* db);
