#pragma once
// Small text files of lines (the cache files): read line by line, and written whole so that a
// kill or a failed system call leaves either the old file or the new one, never a part.
#include <string>
#include <vector>

// Replaces `lines` by the lines of the file at the stored path `file`, without their line ends
// ("\n", or "\r\n" as files from the original platform have them). False when the file cannot
// be opened or read.
bool ReadTextLines(const std::string& file, std::vector<std::string>& lines);

// Writes `lines`, each followed by "\n", as the new contents of the file at the stored path
// `file`: under a scratch name beside it, synced, then renamed over it and the directory synced.
// Scratch files that earlier writers of the file left behind are removed first.
// False when any step failed: the file then holds what it held before (or, when only the last
// directory sync failed, the new lines, which a power loss may still take back).
bool WriteTextLines(const std::string& file, const std::vector<std::string>& lines);
