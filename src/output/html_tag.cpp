#include "output/html_tag.h"

namespace {

// The closing tag of `tag`, or "" when `tag` is no opening tag: it must start with "<", hold
// a name, and be closed by ">".
std::string ClosingTagOf(const std::string& tag) {
    if (tag.size() < 3 || tag[0] != '<' || tag.find('>') == std::string::npos) return "";
    const size_t end = tag.find_first_of(" >", 1);
    if (end == 1) return "";
    return "</" + tag.substr(1, end - 1) + ">";
}

// Writes the opening tag and remembers its closing tag; a text that is no tag is written as it
// is and closed by nothing, so a caller's mistake costs no made-up markup.
std::string OpenElement(std::FILE* file, const std::string& openTag) {
    if (file) std::fputs(openTag.c_str(), file);
    return ClosingTagOf(openTag);
}

void CloseElement(std::FILE* file, const std::string& closing, const char* lineEnd) {
    if (!file || closing.empty()) return;
    std::fputs(closing.c_str(), file);
    std::fputs(lineEnd, file);
}

}  // namespace

Zo_htmltag::Zo_htmltag(std::FILE* file, std::string openTag)
    : file_(file), closing_(OpenElement(file, openTag)) {}

Zo_htmltag::~Zo_htmltag() { CloseElement(file_, closing_, "\r\n"); }

std::string Zo_htmltag::str(std::string tag, std::string content) {
    return tag + content + ClosingTagOf(tag) + "\r\n";
}

bool Zo_htmltag::closingtag(std::string tag, std::string& out) {
    out = ClosingTagOf(tag);
    return !out.empty();
}

Zo_CHtmlTag::Zo_CHtmlTag(std::FILE* file, const std::string& openTag)
    : file_(file), closing_(OpenElement(file, openTag)) {}

Zo_CHtmlTag::~Zo_CHtmlTag() { CloseElement(file_, closing_, "\n"); }

std::string Zo_CHtmlTag::Str(const std::string& tag, const std::string& content) {
    return tag + content + ClosingTagOf(tag) + "\n";
}

int Zo_CHtmlTag::ClosingTag(const std::string& tag, std::string& out) {
    out = ClosingTagOf(tag);
    return out.empty() ? 0 : 1;
}
