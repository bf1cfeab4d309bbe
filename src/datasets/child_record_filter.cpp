/*
 * Builds a filter text part by part: each builder call appends one part through Append, which puts
 * ".AND." between parts, and returns the filter so that calls chain. A text value that cannot be
 * quoted sets a flag instead of adding a part, and from then on Get refuses the whole text.
 */
#include "datasets/child_record_filter.h"

#include <cstdio>

#include "store/expr/expression.h"
#include "store/wdbase.h"

void ChildRecordFilter::Append(std::string_view part) {
    if (!text_.empty()) text_ += ".AND.";
    text_ += part;
}

ChildRecordFilter& ChildRecordFilter::Number(const char* field, int32_t value) {
    char part[64];
    std::snprintf(part, sizeof part, "(VAL(%s)=%ld)", field, static_cast<long>(value));
    Append(part);
    return *this;
}

ChildRecordFilter& ChildRecordFilter::NumberWhenSet(const char* field, int32_t value) {
    return value != 0 ? Number(field, value) : *this;
}

ChildRecordFilter& ChildRecordFilter::Text(const char* field, std::string_view value) {
    std::string literal;
    if (value.find_first_of("\r\n") != std::string_view::npos ||
        !store::QuoteStringLiteral(value, &literal)) {
        spoiled_ = true;
        return *this;
    }
    Append(std::string("(") + field + "=" + literal + ")");
    return *this;
}

ChildRecordFilter& ChildRecordFilter::FieldText(const Wdbase& db, const char* field) {
    return db.FieldNo(field) >= 1 ? Text(field, db.Read(field, 1, 1)) : *this;
}

ChildRecordFilter& ChildRecordFilter::FieldChar(const Wdbase& db, const char* field) {
    if (db.FieldNo(field) < 1) return *this;
    const std::string stored = db.Read(field, 0, 0);
    // A stored empty text becomes one blank, so the part still requires a blank field instead of
    // matching every value.
    return Text(field, stored.empty() ? std::string_view(" ") : std::string_view(stored).substr(0, 1));
}

ChildRecordFilter& ChildRecordFilter::Part(std::string_view part) {
    Append(part);
    return *this;
}

bool ChildRecordFilter::Get(std::string* text) const {
    // An empty text would give a rule with no condition at all, so it is refused just like a
    // spoiled one.
    if (spoiled_ || text_.empty()) return false;
    *text = text_;
    return true;
}
