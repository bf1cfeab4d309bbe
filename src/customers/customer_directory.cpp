#include "customers/customer_directory.h"

#include "common/zo_text.h"
#include "platform/env.h"

namespace {

constexpr char kDefaultCustomerDir[] = "c:\\wuser\\";

}  // namespace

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
