// The colorant-function text: pairs of colorant (by #id, name or code) and quantity (amount or
// percentage), with keywords choosing how quantities are meant. It becomes the job's formula;
// names the colorant table does not hold may be set aside as external additives.
#include "job/ZO_HfrCnt.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/zo_text.h"
#include "formula/formula_text.h"
#include "formula/yformula.h"
#include "job/hformula.h"
#include "job/unique_lookup.h"
#include "platform/trace.h"
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

constexpr const char* kSource = "ZO_HfrCnt";
constexpr int kMaxIdDigits = 5;
constexpr int kFormulaDecimals = 4;
constexpr int kFirstExternalNumber = 1000;

// The first four messages are padded with blanks to twenty characters each.
constexpr const char* kTokenError = "Wronk tokens.       ";
constexpr const char* kSyntaxError = "Syntax error.       ";
constexpr const char* kIdentifierError = "Wrong identifier(s).";
constexpr const char* kQuantityError = "Wrong formula       ";
constexpr const char* kConversionError = "Could not convert to Zo_Frm";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits at blanks, semicolons, commas and tabs; a quoted token keeps its blanks and loses its
// quotes. nullopt for a malformed token.
std::optional<std::vector<std::string>> Tokenize(std::string text) {
    // Blanks inside quotes become '?' so that the split below keeps a quoted name whole; they are
    // turned back at the end of each token. For example, "Red Oxide" 12 splits into "Red?Oxide"
    // and 12, then gives Red Oxide and 12.
    bool quoted = false;
    for (char& c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted && c == ' ') c = '?';
    }
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" ;,\t", at);
        std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Separators that follow one another, as in "a, b" or "a,,b", give empty pieces, which are
        // dropped.
        if (token.empty()) continue;
        // A token that opens with a quote must close with one; a lone quote, or a closing quote
        // with no opening one, refuses the whole text.
        if (token.front() == '"') {
            if (token.size() < 2 || token.back() != '"') return std::nullopt;
            token = token.substr(1, token.size() - 2);
        } else if (token.size() >= 2 && token.back() == '"') {
            return std::nullopt;
        }
        for (char& c : token) {
            if (c == '?') c = ' ';
        }
        Zo_StringTrim(&token, " ");
        // '#' and '%' must be followed at once by a digit, so "#" alone, "%x" and "%.5" are all
        // refused here.
        if ((!token.empty() && (token.front() == '#' || token.front() == '%')) &&
            (token.size() < 2 || !IsDigit(token[1]))) {
            return std::nullopt;
        }
        tokens.push_back(token);
    }
    return tokens;
}

bool IsPercentage(const std::string& quantity) { return !quantity.empty() && quantity.front() == '%'; }
bool IsHashId(const std::string& id) { return !id.empty() && id.front() == '#'; }

// Removes the keyword tokens, setting the mode; false for an unknown keyword.
bool TakeKeywords(std::vector<std::string>& tokens, cnt_modes& mode) {
    std::vector<std::string> kept;
    for (const std::string& token : tokens) {
        if (token.empty() || token.front() != '@') {
            kept.push_back(token);
        } else if (strcasecmp(token.c_str(), "@UNI") == 0) {
            mode = CNT_MODE_AMOUNTS;
        } else if (strcasecmp(token.c_str(), "@RPC") == 0) {
            mode = CNT_MODE_RPC;
        } else if (strcasecmp(token.c_str(), "@NPC") == 0) {
            mode = CNT_MODE_NPC;
        } else {
            return false;
        }
    }
    tokens = std::move(kept);
    return true;
}

// What is left must alternate colorant and quantity, in at least one pair. Each pair must be of
// the same kind as the first: all #ids or all names, and all percentages or none. Only the first
// quantity must begin with '%', '.' or a digit.
bool SyntaxOk(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2 || tokens.size() % 2 != 0) return false;
    const std::string& first_quantity = tokens[1];
    if (first_quantity.empty() || !(first_quantity.front() == '%' || first_quantity.front() == '.' ||
                                    IsDigit(first_quantity.front()))) {
        return false;
    }
    for (size_t i = 0; i < tokens.size(); i += 2) {
        if (IsHashId(tokens[i]) != IsHashId(tokens[0])) return false;
        if (IsPercentage(tokens[i + 1]) != IsPercentage(first_quantity)) return false;
    }
    return true;
}

// Reads at most five digits after '#' and stops at the first non-digit: "#12a" gives 12 and
// "#1234567" gives 12345. "#0" gives 0, which the caller refuses.
int32_t HashId(const std::string& token) {
    int32_t id = 0;
    for (size_t i = 1; i < token.size() && i <= kMaxIdDigits && IsDigit(token[i]); ++i) {
        id = id * 10 + (token[i] - '0');
    }
    return id;
}

// 0 means the name is unknown. That is the result when tables is null, the colorant table cannot
// be borrowed, the unique lookup finds no record, or its record cannot be reached.
int32_t ColorantIdByText(CZotable* tables, const std::string& text) {
    if (tables == nullptr) return 0;
    BorrowedTable colorants(*tables, tables->Handle(Y_CNTS));
    if (!colorants) return 0;
    const int32_t recno = Zo_UniqueLookupByText(colorants.get(), text);
    if (recno <= 0 || !colorants->Goto(recno)) return 0;
    return colorants->ReadLong("ID");
}

// The quantities as numbers in the formula's terms. The index of the first quantity the mode
// refuses, or the count when every one is good.
size_t ReadQuantities(const std::vector<std::string>& texts, cnt_modes mode,
                      std::vector<double>& quantities) {
    // Amounts mode takes only plain numbers, and the percentage modes take only '%' quantities. A
    // percentage is divided by 100 and must not exceed 1, alone or added to those before it: "%60"
    // then "%50" is refused at the second (0.6 + 0.5 = 1.1).
    double percent_sum = 0.0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const bool percentage = IsPercentage(texts[i]);
        if ((mode == CNT_MODE_AMOUNTS) == percentage) return i;
        double value = 0.0;
        if (!ReadLeadingNumber(std::string_view(texts[i]).substr(percentage ? 1 : 0), &value)) return i;
        // Only the quantity at index 0 may be negative.
        if (i > 0 && value < 0.0) return i;
        if (percentage) {
            value /= 100.0;
            percent_sum += value;
            if (value > 1.0 || percent_sum > 1.0) return i;
        }
        quantities.push_back(value);
    }
    return texts.size();
}

// The first id that occurs twice, 0 when none does.
int32_t RepeatedId(const std::vector<int32_t>& ids) {
    // Ids reaching here are all positive, so 0 is free to mean that none repeats; for example, {3,
    // 7, 3} gives 3.
    std::set<int32_t> seen;
    for (int32_t id : ids) {
        if (!seen.insert(id).second) return id;
    }
    return 0;
}

// Returns 0 so that a caller can return its result directly.
int Fail(const char* message) {
    platform::Trace("\nHFormula Error: %s %s %d.\n", message, kSource, 703);
    return 0;
}

// The percentage modes are refused by FormulaFromVectors, so a text read in them gives no formula
// even though it reads cleanly.
constexpr const char* kPercentagesWhy = "percentages (@RPC, @NPC) cannot be made into a formula";

// What a colorant-function text says, or why it cannot be read: the trace's terse message and a
// reason a person can act on.
struct CntReading {
    const char* message = nullptr;  // null when the text was read
    std::string why;
    cnt_modes mode = CNT_MODE_AMOUNTS;
    std::vector<int32_t> ids;
    std::vector<double> quantities;
    std::vector<std::pair<std::string, std::string>> external;  // name, quantity as written
};

// The ids, quantities and external lists stay empty, and the mode keeps its default.
CntReading Refused(const char* message, std::string why) {
    CntReading reading;
    reading.message = message;
    reading.why = std::move(why);
    return reading;
}

// Tokens, syntax, identifiers and quantities of the (trimmed) text.
CntReading ReadCntText(CZotable* tables, const std::string& input) {
    std::optional<std::vector<std::string>> tokens = Tokenize(input);
    if (!tokens)
        return Refused(kTokenError, "a token is malformed (a quote left open, or # or % without a number)");
    CntReading reading;
    if (!TakeKeywords(*tokens, reading.mode) || !SyntaxOk(*tokens)) {
        return Refused(kSyntaxError,
                       "it is not pairs of colorant and quantity (an unknown @ keyword, a colorant without "
                       "quantity, or colorants or quantities of mixed kinds)");
    }
    // Pushed in step with reading.ids, so the index of a refused quantity also names its colorant;
    // external pairs go to neither list.
    std::vector<std::string> quantity_texts;
    for (size_t i = 0; i < tokens->size(); i += 2) {
        const std::string& identifier = (*tokens)[i];
        const std::string& quantity = (*tokens)[i + 1];
        // A #id is taken as written and is not looked up in the colorant table; only names are
        // looked up.
        const int32_t id = IsHashId(identifier) ? HashId(identifier) : ColorantIdByText(tables, identifier);
        if (id > 0) {
            reading.ids.push_back(id);
            quantity_texts.push_back(quantity);
        } else if (!IsHashId(identifier) && HFormula::AcceptExtAdditive != 0) {
            reading.external.emplace_back(identifier, quantity);
        } else {
            return Refused(kIdentifierError,
                           "\"" + identifier + "\" names no colorant of the colorant table");
        }
    }
    // Quantities of external additives are not read here; they are kept as written.
    const size_t refused = ReadQuantities(quantity_texts, reading.mode, reading.quantities);
    if (refused < quantity_texts.size()) {
        return Refused(kQuantityError, "the quantity \"" + quantity_texts[refused] +
                                           "\" is not allowed here (amounts and percentages do not mix, "
                                           "only the first amount may be negative, percentages add up to "
                                           "100 at most)");
    }
    if (const int32_t repeated = RepeatedId(reading.ids))
        return Refused(kQuantityError, "colorant " + std::to_string(repeated) + " is named twice");
    return reading;
}

// Both entry points trim blanks at each end before reading, so they read the same text.
std::string Trimmed(const char* text) {
    std::string input = text;
    Zo_StringTrim(&input, " ");
    return input;
}

}  // namespace

// Runs the same reading as ParseCntString but does not convert. It adds the two cases in which a
// clean reading still gives no formula: a percentage mode, and a text whose colorants were all set
// aside as external.
std::string ColorantTextProblem(CZotable* tables, const std::string& text) {
    const CntReading reading = ReadCntText(tables, Trimmed(text.c_str()));
    if (reading.message) return reading.why;
    if (reading.mode != CNT_MODE_AMOUNTS) return kPercentagesWhy;
    if (reading.ids.empty()) return "it names no colorant of the colorant table";
    return "";
}

// A null text gives 0 without a trace. When the reading fails, m_ExtAddInfo is left as it was,
// because the function returns before Clear.
int HFormula::ParseCntString(CZotable* tables, const char* text) {
    if (text == nullptr) return 0;
    const std::string input = Trimmed(text);
    platform::Trace("HFormula::ParseCntString...%s %d\n input buffer:%s\n", kSource, 634, input.c_str());
    const CntReading reading = ReadCntText(tables, input);
    if (reading.message) return Fail(reading.message);

    // The conversion runs before the external additives are recorded, so m_ExtAddInfo is refilled
    // even when the conversion then fails.
    const int converted = FormulaFromVectors(reading.ids.data(), reading.quantities.data(),
                                             static_cast<int>(reading.ids.size()), reading.mode, tables);
    m_ExtAddInfo.Clear();
    for (size_t k = 0; k < reading.external.size(); ++k) {
        // External additives are numbered 1000, 1002, 1004 and so on in the order written; the
        // third (k = 2) gets 1004.
        m_ExtAddInfo.AddInfo(kFirstExternalNumber + 2 * static_cast<int>(k), reading.external[k].first,
                             reading.external[k].second);
    }
    if (!converted) return Fail(kConversionError);
    platform::Trace("HFormula::ParseCntString...%s %d\noutput buffer:%s\n", kSource, 706, m_sFrm.c_str());
    // Succeeds only when the conversion worked and produced a non-empty formula text.
    return m_sFrm.empty() ? 0 : 1;
}

// The formula is built in a local yformula, so a percentage mode, or an add refused for any pair,
// returns 0 and leaves m_sFrm unchanged. Each quantity is kept to four decimals.
int HFormula::FormulaFromVectors(const int32_t* ids, const double* quantities, int count, cnt_modes mode,
                                 CZotable* /*tables*/) {
    if (mode == CNT_MODE_RPC || mode == CNT_MODE_NPC) return 0;
    yformula formula;
    for (int i = 0; i < count; ++i) {
        if (!formula.add(ids[i], quantities[i], kFormulaDecimals, false)) return 0;
    }
    m_sFrm = formula.get();
    return 1;
}
