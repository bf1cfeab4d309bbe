#pragma once
// A recursive copy of a directory tree, file by file through the store's file seam, so that a
// failed or interrupted system call anywhere is seen and reported rather than leaving a copy
// that only looks whole.
#include <functional>
#include <string>
#include <vector>

#include "platform/progress.h"

// Copies the directory at the host path `from` as the new directory `to`, which must not exist
// yet: every subdirectory and every regular file, contents and permissions, each file synced and
// each directory's entries made durable. Symbolic links and special files are not copied (a link
// could lead a later prune of the copy out of it) and are listed in `skipped`. Progress shows
// each directory as it is entered (`progress` may be null). False, with the reason in `why`,
// when anything could not be copied; what was copied so far stays for the caller to remove.
// `made`, when given, is called with `to` as soon as it exists and is still empty (to mark it as
// the caller's before anything is in it); its false stops the copy.
bool CopyTree(const std::string& from, const std::string& to, platform::ProgressSink* progress,
              std::vector<std::string>* skipped, std::string* why,
              const std::function<bool(const std::string&)>& made = nullptr);
