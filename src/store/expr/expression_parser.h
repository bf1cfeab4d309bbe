#pragma once
// Recursive-descent parser from expression text to a node tree.
#include <string>
#include <string_view>

#include "store/expr/expression.h"
#include "store/expr/expression_node.h"

namespace store::expr {

// The tree of `text` with fields resolved against `schema`; null with *error set when the text
// is not a valid expression.
NodePtr Parse(std::string_view text, const RecordView& schema, std::string* error);

}  // namespace store::expr
