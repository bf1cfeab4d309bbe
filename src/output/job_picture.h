#pragma once
// A picture of a tinting job: the colour as a swatch, the can with its base, and one bar per
// colorant, as long as its share of the largest amount, with code, name and amount beside it.
#include <string>

#include "output/job_summary.h"
#include "platform/canvas.h"

struct JobPictureSize {
    int width;
    int height;
};

// The room the picture of `summary` takes: it grows by one row per colorant.
JobPictureSize JobPictureSizeOf(const JobSummary& summary);

// Draws the picture with its top-left corner at (0, 0).
void DrawJobPicture(const JobSummary& summary, platform::Canvas* canvas);

// The picture as a standalone SVG document.
std::string JobPictureSvg(const JobSummary& summary);
