#pragma once
// Adds text to an XML document file just before its root's closing tag, as one locked step, so
// that programs appending to the same document at once never interleave their records or lose
// the closing tag.
#include <cstdint>
#include <string>

#include "store/files/record_lock.h"

// One byte far beyond any real document guards its appends (and whatever must not run while one
// is under way).
constexpr int64_t kDocumentLockOffset = store::kLockBase;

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

// How a document file ends, as a check before adding to it sees it.
enum class DocumentEnd {
    kEmpty,          // nothing in it yet
    kClosed,         // with `closingTag`
    kClosingTagCut,  // with the start of `closingTag` a crash left: appending writes it whole again
    kAfterRecord,    // with a record's whole closing tag and no root closing tag after it
    kCut,            // anywhere else: inside a record, or with something not ours
    kUnreadable,
};
// How the document open in `fd` ends; records close with `recordClosingTag`. The caller holds the
// document's lock when the answer must stay true.
DocumentEnd EndOfDocument(int fd, const std::string& closingTag, const std::string& recordClosingTag);
