#pragma once
// The FOR condition of an index: only records for which it is true have an entry. Builds,
// upkeep and checks of an index all ask it the same question, so they agree on which records
// belong.
#include <memory>
#include <string>
#include <string_view>

#include "store/expr/expression.h"

namespace store {

class IndexCondition {
  public:
    // Compiles `text` against the fields of `schema`; an empty text is no condition (every
    // record has an entry). False with a reason when it does not compile or is not logical:
    // such an index cannot be kept, and dropping the condition would fill it with records
    // its other users do not expect.
    bool Compile(std::string_view text, const RecordView& schema, std::string* error);

    // Whether `record` has an entry in the index. A condition whose evaluation fails counts
    // as false, as a filter does.
    bool Admits(const RecordView& record) const {
        return expression_ == nullptr || expression_->IsTrue(record);
    }

    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    std::unique_ptr<Expression> expression_;
};

}  // namespace store
