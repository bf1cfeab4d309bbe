#pragma once
// The process-wide registry of host functions callable from expressions.
#include <memory>
#include <string_view>

#include "store/expr/expression.h"

namespace store::expr {

// The function registered under `name` (any case), or null. The returned pointer keeps the
// function alive while a call runs, even if it is unregistered meanwhile. Functions registered
// without the record are held wrapped, ignoring it.
std::shared_ptr<const RecordHostFunction> FindHostFunction(std::string_view name);

}  // namespace store::expr
