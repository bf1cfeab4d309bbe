#include "customers/customer_table.h"

#include <cstring>

#include "common/zo_text.h"
#include "platform/env.h"

namespace {

constexpr char kDefaultCustomerDir[] = "c:\\wuser\\";

}  // namespace

const WDBASE_FIELD kCustomerFields[] = {
    {"ID", 'C', 5, 0, 0},       {"SURNAME", 'C', 35, 0, 0}, {"FIRSTNAME", 'C', 35, 0, 0},
    {"ADDRESS", 'C', 45, 0, 0}, {"ZIPCODE", 'C', 15, 0, 0}, {"CITY", 'C', 25, 0, 0},
    {"EMAIL", 'C', 35, 0, 0},   {"PHONE", 'C', 25, 0, 0},   {"", 0, 0, 0, 0},
};

int CustomerFieldLength(const char* name) {
    for (const WDBASE_FIELD* field = kCustomerFields; field->name[0] != '\0'; ++field) {
        if (std::strcmp(field->name, name) == 0) return field->length;
    }
    return 0;
}

std::string CustomerDirectory() {
    std::string dir = platform::GetEnvOr("ZO_CUSTOMERDIR", "");
    Zo_StringTrim(&dir, kZoWhiteSpace);
    // Like the other ZO_ settings, an empty value counts as unset: an empty directory text
    // would put the register in whatever directory the program was started from.
    if (dir.empty()) return kDefaultCustomerDir;
    // A host path (/srv/shop) is given the separator it is written with.
    if (dir.back() != '\\' && dir.back() != '/') dir += dir.front() == '/' ? '/' : '\\';
    return dir;
}

std::string CustomerTableFile() { return CustomerDirectory() + kCustomerTableName + ".DBF"; }
