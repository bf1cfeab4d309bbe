#include "registry/datactl_table.h"

#include <charconv>
#include <cstdio>

#include "registry/datactl.h"
#include "store/wdbase.h"

bool OpenDatactl(Wdbase& db) { return Zo_SetDatactlDbHandle(&db) && db.Open(); }

std::string DataIdText(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%10lu", static_cast<unsigned long>(id));
    return text;
}

uint32_t ReadDataId(Wdbase& db, const char* field) {
    const std::string text = db.Read(field, 1, 1);
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    uint32_t id = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), id);
    (void)end;
    return error == std::errc() ? id : 0;
}
