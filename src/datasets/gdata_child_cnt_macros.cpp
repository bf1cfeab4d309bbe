// Colorant-function macros in child-definition filters: "@CNT_F00012@" stands for "the record's
// formula holds colorant 12", "@CNT_S00012@" for "holds colorant 12 alone". Before a filter is
// compiled each macro becomes a call of the record-store function CX (datasets/cnt_function.h).
#include <cstdio>
#include <string_view>

#include "datasets/cnt_function.h"
#include "datasets/gdata_child.h"

namespace {

constexpr std::string_view kMacroPrefix = "@CNT_";
constexpr size_t kIdDigits = 5;
constexpr size_t kMacroLength = kMacroPrefix.size() + 1 + kIdDigits + 1;  // "@CNT_F00012@"
constexpr int32_t kMaxMacroId = 99999;

struct Macro {
    size_t position = 0;
    int32_t id = 0;
    CntFunctionKind kind = CntFunctionKind::kUses;
};

bool ReadMacroAt(std::string_view text, size_t position, Macro* macro) {
    if (text.size() - position < kMacroLength || text.substr(position, kMacroPrefix.size()) != kMacroPrefix ||
        text[position + kMacroLength - 1] != '@') {
        return false;
    }
    const char kind = text[position + kMacroPrefix.size()];
    if (kind != static_cast<char>(CntFunctionKind::kUses) &&
        kind != static_cast<char>(CntFunctionKind::kSole)) {
        return false;
    }
    int32_t id = 0;
    for (size_t i = 0; i < kIdDigits; ++i) {
        const char digit = text[position + kMacroPrefix.size() + 1 + i];
        if (digit < '0' || digit > '9') return false;
        id = id * 10 + (digit - '0');
    }
    *macro = Macro{position, id, static_cast<CntFunctionKind>(kind)};
    return true;
}

// The first macro at or after `from` (which must lie outside string literals) whose id is
// `wanted_id` (any id when negative). Text inside string literals is skipped: filters carry
// record values such as a formula's comment in literals, and a value that happens to read as a
// macro must stay a value, not turn into a call that ends its literal.
bool FindMacro(std::string_view text, size_t from, int32_t wanted_id, Macro* found) {
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'' || c == '[') {
            const size_t close = text.find(c == '[' ? ']' : c, i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
            continue;
        }
        Macro macro;
        if (c == '@' && ReadMacroAt(text, i, &macro) && (wanted_id < 0 || macro.id == wanted_id)) {
            *found = macro;
            return true;
        }
    }
    return false;
}

// Replaces `macro` in `text` by its CX call; the position after the call into *end.
bool ReplaceMacro(std::string& text, const Macro& macro, CntFunctionLookup lookup, void* context,
                  size_t* end) {
    std::string first, second;
    if (lookup != nullptr) {
        if (!lookup(context, macro.id, macro.kind, &first, &second)) return false;
    } else {
        first.assign(1, static_cast<char>(macro.kind));
        second = std::to_string(macro.id);
    }
    // The texts are quoted by the store's rule, so no lookup text can end its literal early.
    std::string first_literal, second_literal;
    if (!store::QuoteStringLiteral(first, &first_literal) ||
        !store::QuoteStringLiteral(second, &second_literal)) {
        return false;
    }
    const std::string call =
        std::string("(") + kCntFunctionName + "(1," + first_literal + "," + second_literal + ")=\"1\")";
    text.replace(macro.position, kMacroLength, call);
    *end = macro.position + call.size();
    return true;
}

}  // namespace

bool Zo_GDataChild::MakeCntFunctionMacro(std::string& text, int32_t cntId, CntFunctionKind kind) {
    if (cntId < 0 || cntId > kMaxMacroId) return false;
    char macro[kMacroLength + 1];
    std::snprintf(macro, sizeof macro, "@CNT_%c%05ld@", static_cast<char>(kind), static_cast<long>(cntId));
    text = macro;
    return true;
}

bool Zo_GDataChild::IsCntFunctionRequired(const std::string& text, int32_t& cntId) {
    Macro macro;
    if (!FindMacro(text, 0, -1, &macro)) return false;
    cntId = macro.id;
    return true;
}

bool Zo_GDataChild::ConvertCntFunctionMacro(std::string& text, int32_t cntId, CntFunctionLookup lookup,
                                            void* context) {
    Macro macro;
    size_t end = 0;
    return cntId >= 0 && FindMacro(text, 0, cntId, &macro) &&
           ReplaceMacro(text, macro, lookup, context, &end);
}

bool Zo_GDataChild::ExpandCntFunctionMacros(std::string& filter, CntFunctionLookup lookup, void* context) {
    // Expanded left to right, each search starting after the last call inserted: the texts of a
    // lookup are never read as macros themselves.
    std::string expanded = filter;
    size_t from = 0;
    Macro macro;
    for (int count = 0; FindMacro(expanded, from, -1, &macro); ++count) {
        if (count == kMaxCntExpansions || !ReplaceMacro(expanded, macro, lookup, context, &from))
            return false;
    }
    filter = std::move(expanded);
    return true;
}
