#include "store/expr/index_condition.h"

namespace store {

// The text is kept even when compiling fails, so that the error can quote it. The old expression
// is dropped first, and an empty text stops there with no condition.
bool IndexCondition::Compile(std::string_view text, const RecordView& schema, std::string* error) {
    text_ = std::string(text);
    expression_.reset();
    if (text.empty()) return true;
    std::string why;
    auto expression = Expression::Compile(text, schema, &why);
    if (expression != nullptr && expression->Type() != ValueType::kLogical) why = "not a logical expression";
    if (expression == nullptr || !why.empty()) {
        *error = "FOR condition \"" + text_ + "\": " + why;
        return false;
    }
    expression_ = std::move(expression);
    return true;
}

}  // namespace store
