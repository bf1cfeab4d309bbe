/*
 * Resolves shortcuts to the program they start. A symbolic link yields its target, and a regular
 * file ending in .desktop yields the first word of the Exec= line in its [Desktop Entry] group.
 * Both results then pass through ExpandEnvironmentReferences, which replaces %NAME% with
 * environment values. A link target is expanded before it is made absolute against the link's
 * directory. The Exec value is split with the same CommandLexer used for commands, so a quoted
 * program path keeps its blanks.
 */
#include "host/process_shortcut.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "host/process_lexer.h"
#include "platform/ascii_case.h"
#include "platform/env.h"

namespace process {
namespace {

constexpr char kDesktopSuffix[] = ".desktop";
constexpr char kDesktopGroup[] = "[Desktop Entry]";
// Desktop entries are small; anything larger is not one.
constexpr std::streamsize kDesktopFileLimit = 64 * 1024;

// Compared without case, so ".DESKTOP" matches too.
bool EndsWithIgnoringCase(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           platform::EqualsIgnoringCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

bool ReadSymbolicLink(const std::string& path, std::string* target) {
    std::string buffer(4096, '\0');
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // An empty target or a readlink error is refused. So is a target that fills the whole
    // 4096-byte buffer, since it may have been cut.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return false;
    buffer.resize(static_cast<size_t>(length));
    *target = std::move(buffer);
    return true;
}

// A relative link target counts from the link's own directory, wherever the caller stands.
std::string AgainstLinkDirectory(const std::string& link, const std::string& target) {
    // Empty and absolute targets are unchanged. "bin/app" under the link "/opt/x/link" gives
    // "/opt/x/bin/app", and a link name with no slash leaves the target relative.
    if (target.empty() || target.front() == '/') return target;
    const size_t slash = link.rfind('/');
    return slash == std::string::npos ? target : link.substr(0, slash + 1) + target;
}

// The value of the Exec key in the [Desktop Entry] group, "" when there is none.
std::string DesktopExecValue(std::istream& in) {
    std::string line;
    bool in_entry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every group header updates the flag, so Exec lines are taken only while inside an exact
        // "[Desktop Entry]" group.
        if (!line.empty() && line.front() == '[') {
            in_entry = line == kDesktopGroup;
            continue;
        }
        if (!in_entry || line.compare(0, 4, "Exec") != 0) continue;
        // Blanks may stand between the key and "=", so "Exec = prog" is accepted; the first
        // matching line wins.
        size_t equals = line.find_first_not_of(" \t", 4);
        if (equals == std::string::npos || line[equals] != '=') continue;  // "ExecFoo=", "Exec[de]="
        return line.substr(equals + 1);
    }
    return "";
}

// The program of a desktop entry: the first word of its Exec= command line.
bool ReadDesktopEntry(const std::string& path, std::string* target) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text(static_cast<size_t>(kDesktopFileLimit), '\0');
    // Reads at most kDesktopFileLimit bytes, and gcount trims the buffer to what was actually
    // read.
    in.read(text.data(), kDesktopFileLimit);
    text.resize(static_cast<size_t>(in.gcount()));
    std::istringstream lines(text);
    CommandLexer lexer;
    lexer.Reset(DesktopExecValue(lines));
    std::string program;
    // The first token must be a non-empty plain word, so a leading ";", an unclosed quote, an
    // empty quoted word or an unquoted "cd" gives false.
    if (lexer.Next(&program) != kLexWord || program.empty()) return false;
    *target = std::move(program);
    return true;
}

}  // namespace

bool ReadShortcut(const std::string& path, std::string* target) {
    struct stat st;
    // lstat examines the link itself rather than what it points to, so a link whose target is
    // missing still resolves.
    if (::lstat(path.c_str(), &st) != 0) return false;
    std::string found;
    if (S_ISLNK(st.st_mode)) {
        if (!ReadSymbolicLink(path, &found)) return false;
        *target = AgainstLinkDirectory(path, ExpandEnvironmentReferences(found));
        return true;
    }
    if (S_ISREG(st.st_mode) && EndsWithIgnoringCase(path, kDesktopSuffix) && ReadDesktopEntry(path, &found)) {
        *target = ExpandEnvironmentReferences(found);
        return true;
    }
    return false;
}

// Replaces each %NAME% whose variable is set. With HOME=/home/u, "a%X%b%HOME%" with X unset gives
// "a%X%b/home/u": the failed %X% keeps its first "%", and the search resumes at the second one.
std::string ExpandEnvironmentReferences(const std::string& text) {
    std::string result;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('%', pos);
        size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
        // A "%" with no partner after it ends the loop, and the final append copies it as it is:
        // "50%%x" stays "50%%x".
        if (close == std::string::npos) break;
        result.append(text, pos, open - pos);
        const std::string name = text.substr(open + 1, close - open - 1);
        std::optional<std::string> value = name.empty() ? std::nullopt : platform::GetEnv(name.c_str());
        if (value) {
            result += *value;
            pos = close + 1;
        } else {
            // Not a reference: keep the first "%" and look for one starting at the second.
            result += '%';
            // An empty name, as in "%%", is handled like an unset variable.
            pos = open + 1;
            result.append(text, pos, close - pos);
            pos = close;
        }
    }
    result.append(text, pos, std::string::npos);
    return result;
}

}  // namespace process
