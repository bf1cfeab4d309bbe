#pragma once
// The customer register's table: where it lies (a stored directory, "c:\wuser\" unless
// ZO_CUSTOMERDIR names another, mapped to the host only when a file is touched) and its fields.
#include <string>

#include "store/wdbase.h"

// The table's name, without extension (the store adds ".DBF").
inline constexpr char kCustomerTableName[] = "CUSTOMER";

// The stored directory of the customer table, ending with a separator. $ZO_CUSTOMERDIR when it
// is set to something other than blanks, else "c:\wuser\".
std::string CustomerDirectory();

// The stored path of the customer table file in that directory (which need not exist).
std::string CustomerTableFile();

// The table's fields (all text), ending with an empty name.
extern const WDBASE_FIELD kCustomerFields[];

// The width of the customer field `name` (as kCustomerFields spells it); 0 for no such field.
int CustomerFieldLength(const char* name);
