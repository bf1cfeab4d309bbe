/*
 * Formats printf-style text under one shared "C" locale, switching only the calling thread and
 * restoring its previous locale before returning.
 */
#include "formula/c_format.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>

std::string FormatC(const char* format, ...) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // uselocale switches only this thread, so other threads keep their own locale meanwhile.
    const locale_t previous = uselocale(c_locale);

    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a copy is kept: output of 256 or more characters is
    // formatted again into a string sized by the first count, and an error count leaves the text
    // empty.
    va_copy(again, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        text.assign(small, length);
    } else if (length >= 0) {
        text.resize(length);
        std::vsnprintf(text.data(), length + 1, format, again);
    }
    va_end(again);
    va_end(args);

    uselocale(previous);
    return text;
}
