#pragma once
// Directories this library makes beside a child data set while it replaces it (the new copy,
// and the former child set aside), and the mark that tells them from anything else of the same
// name. The mark is a sealed file beside the directory ("<dir>.~zo") naming the directory's
// device and inode, so a directory a person made, or put there under that name later, is never
// taken for ours and removed.
#include <string>

// Marks the existing directory `dir` (a host path) as this library's under the name `name`
// (where it lies, or where it is about to be renamed to). False when the mark could not be
// written.
bool MarkScratchDirectory(const std::string& dir, const std::string& name);

// Whether `dir` exists and is the very directory its mark names.
bool IsMarkedScratchDirectory(const std::string& dir);

// Removes the mark of `dir` (whether or not the directory is still there).
void UnmarkScratchDirectory(const std::string& dir);
