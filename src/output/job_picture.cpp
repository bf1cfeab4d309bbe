/*
 * Draws a tinting job onto any platform::Canvas at positions taken from the layout constants: a
 * title, a colour swatch, a can filled to its base level, a column of facts and one bar per
 * colorant with a total row. JobPictureSizeOf derives the height from the colorant count, and
 * JobPictureSvg sizes an SvgCanvas that way before DrawJobPicture fills it. The drawing helpers
 * keep no state; each reads only the summary and the constants, and a can or bar colour the
 * summary lacks falls back to kNeutral.
 */
#include "output/job_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/svg_canvas.h"

namespace {

constexpr uint32_t kInk = 0x202020;      // text
constexpr uint32_t kQuiet = 0x707070;    // secondary text, outlines
constexpr uint32_t kNeutral = 0xD8D8D8;  // what has no colour of its own
constexpr int kWidth = 680;
constexpr int kMargin = 20;
constexpr int kSwatchTop = 80, kSwatchSize = 140;
constexpr int kCanLeft = 190, kCanWidth = 100, kCanHeight = 130, kLidHeight = 10;
constexpr int kFactsLeft = 320;
constexpr int kBarsTop = 270, kRowHeight = 26, kBarHeight = 16;
constexpr int kBarLeft = 250, kBarRoom = 270;

const platform::Font kTitleFont{"sans-serif", 22};
const platform::Font kTextFont{"sans-serif", 14};
const platform::Font kCodeFont{"monospace", 14};

void DrawSwatch(const JobSummary& s, platform::Canvas* canvas) {
    const std::string colour = JoinNonEmpty(s.colour_code, s.colour_name, " ");
    // With a colour the swatch is filled with it; without one it is an unfilled outline with a
    // note near its vertical middle, at y = 80 + 70 - 8 = 142.
    if (s.colour) {
        canvas->DrawRect(kMargin, kSwatchTop, kSwatchSize, kSwatchSize, *s.colour, kQuiet,
                         "colour " + colour);
        return;
    }
    canvas->DrawRect(kMargin, kSwatchTop, kSwatchSize, kSwatchSize, platform::kNoColour, kQuiet,
                     "colour " + colour + " (no colour data)");
    canvas->DrawText(kMargin + 12, kSwatchTop + kSwatchSize / 2 - 8, "no colour data", kQuiet, &kTextFont);
}

// The can as a body with a lid, filled to the base's level in the job's colour.
void DrawCan(const JobSummary& s, platform::Canvas* canvas) {
    const int body_top = kSwatchTop + kLidHeight;
    const int body_height = kCanHeight - kLidHeight;
    // The body below the lid is 130 - 10 = 120 high; a base_fill of 0.75 gives 90, drawn from y =
    // 90 + 120 - 90 = 120 down to the body's bottom at 210. A fill that rounds to 0 draws no base
    // at all.
    const int filled = static_cast<int>(std::lround(body_height * s.base_fill));
    canvas->DrawRect(kCanLeft - 4, kSwatchTop, kCanWidth + 8, kLidHeight, kNeutral, kQuiet, "");
    if (filled > 0) {
        canvas->DrawRect(kCanLeft, body_top + body_height - filled, kCanWidth, filled,
                         s.colour.value_or(kNeutral), platform::kNoColour, "base " + s.base_name);
    }
    // The body's outline is drawn after the base and has no fill of its own.
    canvas->DrawRect(kCanLeft, body_top, kCanWidth, body_height, platform::kNoColour, kQuiet,
                     "can " + s.can_name);
    canvas->DrawText(kCanLeft, kSwatchTop + kCanHeight + 8, s.can_name, kInk, &kTextFont);
}

void DrawFacts(const JobSummary& s, platform::Canvas* canvas) {
    const std::pair<const char*, std::string> facts[] = {
        {"Product", JoinNonEmpty(s.product, s.subproduct, ", ")},
        {"Colour", s.colour_code},
        {"Name", s.colour_name},
        {"Card", s.colour_card},
        {"Base", JoinNonEmpty(s.base_name, s.base_code.empty() ? "" : "(" + s.base_code + ")", " ")},
        {"Can", CanText(s)},
    };
    // Six rows 26 apart from y = 80 end at 210, above the colorant heading at 270 - 26 = 244.
    int y = kSwatchTop;
    for (const auto& [label, value] : facts) {
        canvas->DrawText(kFactsLeft, y, label, kQuiet, &kTextFont);
        canvas->DrawText(kFactsLeft + 70, y, value, kInk, &kTextFont);
        y += kRowHeight;
    }
}

void DrawBars(const JobSummary& s, platform::Canvas* canvas) {
    canvas->DrawText(kMargin, kBarsTop - kRowHeight, "Colorants (" + s.amount_unit + ")", kInk, &kTextFont);
    double largest = 0;
    for (const JobColorantLine& c : s.colorants) largest = std::max(largest, c.amount);
    int y = kBarsTop;
    for (const JobColorantLine& c : s.colorants) {
        const std::string amount = AmountText(c.amount) + " " + s.amount_unit;
        // Bars are scaled to the largest amount: amounts 2.0 and 0.5 give lengths 270 and
        // lround(67.5) = 68. Negative amounts count as zero and every bar is at least 1 long; when
        // no amount is above zero, largest stays 0 and every bar is 1, so nothing is divided by
        // zero.
        const int length =
            largest > 0
                ? std::max(1, static_cast<int>(std::lround(kBarRoom * std::max(c.amount, 0.0) / largest)))
                : 1;
        canvas->DrawText(kMargin, y, c.code, kInk, &kCodeFont);
        canvas->DrawText(kMargin + 60, y, c.name, kInk, &kTextFont);
        canvas->DrawRect(kBarLeft, y, length, kBarHeight, c.colour.value_or(kNeutral), kQuiet,
                         "colorant " + JoinNonEmpty(c.code, c.name, " ") + ": " + amount);
        canvas->DrawText(kBarLeft + length + 8, y, amount, kInk, &kTextFont);
        y += kRowHeight;
    }
    // The total sits one row below the last bar, which is the extra row JobPictureSizeOf counts.
    canvas->DrawText(kMargin, y + 6, "Total", kInk, &kTextFont);
    canvas->DrawText(kBarLeft, y + 6, AmountText(s.total) + " " + s.amount_unit, kInk, &kTextFont);
}

}  // namespace

JobPictureSize JobPictureSizeOf(const JobSummary& summary) {
    const int rows = static_cast<int>(summary.colorants.size()) + 1;  // and the total
    // Three colorants give four rows and a height of 270 + 4 × 26 + 20 = 394.
    return {kWidth, kBarsTop + rows * kRowHeight + kMargin};
}

void DrawJobPicture(const JobSummary& summary, platform::Canvas* canvas) {
    // A null canvas gets nothing drawn.
    if (canvas == nullptr) return;
    canvas->DrawText(kMargin, kMargin, JoinNonEmpty(summary.colour_code, summary.colour_name, "  "), kInk,
                     &kTitleFont);
    DrawSwatch(summary, canvas);
    DrawCan(summary, canvas);
    DrawFacts(summary, canvas);
    DrawBars(summary, canvas);
}

std::string JobPictureSvg(const JobSummary& summary) {
    const JobPictureSize size = JobPictureSizeOf(summary);
    platform::SvgCanvas canvas(size.width, size.height);
    DrawJobPicture(summary, &canvas);
    return canvas.Document();
}
