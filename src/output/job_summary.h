#pragma once
// What a tinting job puts into the can, in the words of the tables: product, colour, base, can
// and each colorant with its code, name and amount. It is what the shop assistant checks before
// dispensing, printed as a table or drawn as a picture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/zo_formula.h"

struct JobColorantLine {
    int32_t id = 0;
    std::string code;  // "?" for a colorant the data set does not hold
    std::string name;
    double amount = 0;               // in the summary's amount unit
    std::optional<uint32_t> colour;  // 0x00BBGGRR, when the colorant table gives one
};

struct JobSummary {
    std::string product, subproduct;
    std::string colour_code, colour_name, colour_card;  // the colour's three keys
    std::string base_code, base_name;
    std::string can_name;  // as the can table names it ("2.5 l")
    double can_size = 0;   // its nominal quantity, in can_unit
    std::string can_unit;
    double base_fill = 0;  // the share of the can the base fills, 0..1
    std::string amount_unit;
    std::vector<JobColorantLine> colorants;  // in the formula's order
    double total = 0;                        // of the colorant amounts
    std::optional<uint32_t> colour;          // the colour to show, 0x00BBGGRR
};

// An amount as the summary shows it: three decimals, enough for the smallest shot a dispenser
// pumps.
std::string AmountText(double amount);

// The can as a shop names it with its content: "2.5 l (2500 ml)".
std::string CanText(const JobSummary& summary);

// `a` and `b` with `between` them, or the one that is not empty: how the summary's texts are
// put side by side where a record may lack one of them.
std::string JoinNonEmpty(const std::string& a, const std::string& b, const char* between);

// The job's formula as it stands (resize it first to see what goes into its can), with names
// and codes from the job's data set; what the tables cannot give stays empty. The job's data
// set is opened and closed again.
JobSummary SummariseJob(const Zo_Formula& job);
