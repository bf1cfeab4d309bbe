#pragma once
// printf formatting in the "C" locale, whatever locale the host process has set: the texts the
// system writes (dumps, keys, weights) always use "." as the decimal point.
#include <string>

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
