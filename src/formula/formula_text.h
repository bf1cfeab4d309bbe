#pragma once
// The formula text itself: items separated by any run of ", ;\n", alternating colorant id and
// quantity. Reading follows the leading-number rule (a token that starts with no number reads
// as 0), but refuses what cannot be held faithfully: an id outside 32 bits or a quantity too
// large for a double makes the text malformed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFormulaSeparators = ", ;\n";

struct FormulaPair {
    int32_t id;
    double quantity;
};

// Number of pairs in `text`, or -1 when it is malformed (an id without quantity, an id out of
// range, an overflowing quantity). When `pairs` is given the pairs are appended to it, and only
// when the text is well formed.
int ReadFormulaPairs(std::string_view text, std::vector<FormulaPair>* pairs);

// Appends "id,quantity" to a formula text, with a comma in front unless the text is empty or
// already ends in a separator.
void AppendFormulaPair(std::string* text, int32_t id, std::string_view quantity);

// Writes the pairs as a formula text, each quantity by the quantity text rule. False, and
// *text untouched, when a quantity is not finite or its text is longer than 64 characters.
bool WriteFormulaPairs(const std::vector<FormulaPair>& pairs, int decimals, bool exponent_form,
                       std::string* text);

// The leading decimal number of a text as a formula reads a quantity: 0 when the text starts
// with no number, false when the number overflows a double.
bool ReadLeadingNumber(std::string_view text, double* value);
