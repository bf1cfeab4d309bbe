#pragma once
// The small text files the store leaves beside a table while it works (the writer marker,
// the replacement journal): lines of tab-separated words, sealed by a last line holding a
// checksum of the rest, so that a file cut short or changed by hand is recognised and never
// acted upon.
#include <string>
#include <string_view>
#include <vector>

namespace store {

using SealedLine = std::vector<std::string>;  // the words of one line

// The text of `lines`: words joined by tabs, lines ended by '\n', then the check line. Words
// must hold no tab or line end.
std::string SealText(const std::vector<SealedLine>& lines);

// The lines of a sealed text; false with the reason when it is cut short, its checksum does
// not match, or it is larger than any the store writes.
bool UnsealText(std::string_view text, std::vector<SealedLine>* lines, std::string* why);

// Reads a whole sealed file from `fd` and unseals it.
bool ReadSealedFile(int fd, std::vector<SealedLine>* lines, std::string* why);

}  // namespace store
