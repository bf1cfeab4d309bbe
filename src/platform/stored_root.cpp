/*
 * Splits a stored path into its root kind and the number of leading characters that root covers.
 * The checks run in order: a drive letter with a colon, a backslash followed by either separator
 * for a share, a single backslash for the current drive, a slash for POSIX; anything else stays
 * relative with length 0.
 */
#include "platform/stored_root.h"

#include "platform/ascii_case.h"
#include "platform/env.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The end of the component starting at `start`.
size_t ComponentEnd(const std::string& stored, size_t start) {
    size_t end = start;
    while (end < stored.size() && !IsSeparator(stored[end])) ++end;
    return end;
}

bool NamesAPlace(const std::string& component) {
    return !component.empty() && component != "." && component != "..";
}

StoredRoot ParseUnc(const std::string& stored) {
    StoredRoot root;
    // The server starts after the two leading separators; for \\srv\data\x the server is "srv",
    // the share "data" and the length 10.
    const size_t server_end = ComponentEnd(stored, 2);
    root.server = stored.substr(2, server_end - 2);
    // Without a separator after the server, the share stays empty and the length 0, so the kind
    // below becomes kIncomplete.
    if (server_end < stored.size()) {
        const size_t share_end = ComponentEnd(stored, server_end + 1);
        root.share = stored.substr(server_end + 1, share_end - server_end - 1);
        root.length = share_end;
    }
    // "." or ".." as server or share names no place either.
    root.kind = NamesAPlace(root.server) && NamesAPlace(root.share) ? StoredRootKind::kUnc
                                                                    : StoredRootKind::kIncomplete;
    return root;
}

}  // namespace

StoredRoot ParseStoredRoot(const std::string& stored) {
    StoredRoot root;
    if (stored.size() >= 2 && IsAsciiLetter(stored[0]) && stored[1] == ':') {
        root.kind = StoredRootKind::kDrive;
        root.length = 2;
        root.drive = AsciiUpper(stored[0]);
    } else if (stored.size() >= 2 && stored[0] == '\\' && IsSeparator(stored[1])) {
        root = ParseUnc(stored);
    } else if (!stored.empty() && stored[0] == '\\') {
        root.kind = StoredRootKind::kCurrentDrive;
        root.length = 1;
        root.drive = CurrentDrive();
    } else if (!stored.empty() && stored[0] == '/') {
        root.kind = StoredRootKind::kPosix;
        root.length = 1;
    }
    return root;
}

char CurrentDrive() {
    const std::string drive = GetEnvOr("ZO_CURRENT_DRIVE", "");
    // Accepts "d" or "D:"; anything longer, or not starting with a letter, falls back to C.
    const bool names_a_letter = !drive.empty() && IsAsciiLetter(drive[0]) &&
                                (drive.size() == 1 || (drive.size() == 2 && drive[1] == ':'));
    return names_a_letter ? AsciiUpper(drive[0]) : 'C';
}

}  // namespace platform
