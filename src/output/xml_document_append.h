#pragma once
// Adds text to an XML document file just before its root's closing tag, as one locked step, so
// that programs appending to the same document at once never interleave their records or lose
// the closing tag.
#include <string>

// Under an exclusive lock on the open file `fd`:
// - an empty file receives `head`, `body` and `closingTag`;
// - a file ending with `closingTag` (white space may follow it) receives `body` and
//   `closingTag` in place of the old closing tag;
// - any other file (cut short by a crash, or not ours) is left as it is and receives `body`
//   and `closingTag` at its end: nothing already there is overwritten.
// The file is synced. False when the lock, a read, a write or the sync failed; the file then
// holds what it held before as far as the system lets it be put back.
bool AppendBeforeClosingTag(int fd, const std::string& head, const std::string& body,
                            const std::string& closingTag);
