/*
 * Shows a job summary as a list of labelled facts followed by an aligned colorant table. It also
 * writes the job's SVG picture, refusing to overwrite anything at the path that does not look like
 * an earlier picture. Each column is as wide as its longest entry, the total included, so every
 * row lines up.
 */
#include "zotool/job_print.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "output/job_picture.h"
#include "store/files/whole_file.h"

namespace zotool {
namespace {

// Only a picture may be replaced by a picture: anything else at that path was put there for
// another reason.
std::string PictureRefusal(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // When nothing is at the path, the picture may be written.
    if (!std::filesystem::exists(status)) return "";
    if (std::filesystem::is_directory(status)) return path + " is a directory";
    if (!std::filesystem::is_regular_file(status)) return path + " is not a regular file";
    std::ifstream in(path, std::ios::binary);
    std::string head(512, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    // Only the first 512 bytes are inspected. An empty file counts as a picture, and so does one
    // that starts with an XML declaration and has "<svg" within those bytes.
    if (head.empty() || (head.starts_with("<?xml") && head.find("<svg") != std::string::npos)) return "";
    return path + " is not an SVG picture; not replacing it";
}

}  // namespace

void PrintJobTable(const JobSummary& s) {
    const std::pair<const char*, std::string> facts[] = {
        {"product", JoinNonEmpty(s.product, s.subproduct, ", ")},
        {"colour", JoinNonEmpty(JoinNonEmpty(s.colour_code, s.colour_name, "  "),
                                s.colour_card.empty() ? "" : "(" + s.colour_card + ")", "  ")},
        {"base", JoinNonEmpty(s.base_code, s.base_name, "  ")},
        {"can", CanText(s)},
    };
    for (const auto& [label, value] : facts) std::printf("  %-9s %s\n", label, value.c_str());

    // The starting widths are the lengths of the header words "code", "colorant" and "amount".
    size_t code_width = 4, name_width = 8, amount_width = 6;
    for (const JobColorantLine& c : s.colorants) {
        code_width = std::max(code_width, c.code.size());
        name_width = std::max(name_width, c.name.size());
        amount_width = std::max(amount_width, AmountText(c.amount).size());
    }
    amount_width = std::max(amount_width, AmountText(s.total).size());
    const int code_w = static_cast<int>(code_width), name_w = static_cast<int>(name_width),
              amount_w = static_cast<int>(amount_width);
    std::printf("\n  %-*s  %-*s  %*s\n", code_w, "code", name_w, "colorant",
                amount_w + 1 + static_cast<int>(s.amount_unit.size()), "amount");
    for (const JobColorantLine& c : s.colorants) {
        std::printf("  %-*s  %-*s  %*s %s\n", code_w, c.code.c_str(), name_w, c.name.c_str(), amount_w,
                    AmountText(c.amount).c_str(), s.amount_unit.c_str());
    }
    // The rule covers the three columns, the unit and five spaces: two after the code, two after
    // the name and one before the unit. For example, widths 4, 8 and 6 with unit "ml" give 25
    // dashes.
    const std::string rule(code_width + name_width + amount_width + s.amount_unit.size() + 5, '-');
    // The "total" label fills the code and name columns and the two spaces between them, so the
    // total lines up under the colorant amounts.
    std::printf("  %s\n  %-*s  %*s %s\n", rule.c_str(), code_w + 2 + name_w, "total", amount_w,
                AmountText(s.total).c_str(), s.amount_unit.c_str());
}

bool WriteJobPicture(const JobSummary& summary, const std::string& path, std::string* error) {
    *error = PictureRefusal(path);
    if (!error->empty()) return false;
    return store::WriteWholeFile(path, JobPictureSvg(summary), error);
}

}  // namespace zotool
