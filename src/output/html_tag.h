#pragma once
// Element lines of the dispenser documents. The documents are written line by line, never built
// as a tree: an element either fits on one line (str/Str) or is opened by a tag object and
// closed when the object ends, so that nested writers cannot forget a closing tag.
#include <cstdio>
#include <string>

// Over a document file, with "\r\n" line ends.
class Zo_htmltag {
  public:
    // Writes `openTag` unchanged; the closing tag and "\r\n" follow when the object ends.
    Zo_htmltag(std::FILE* file, std::string openTag);
    ~Zo_htmltag();
    Zo_htmltag(const Zo_htmltag&) = delete;
    Zo_htmltag& operator=(const Zo_htmltag&) = delete;

    // tag + content + closing tag + "\r\n".
    static std::string str(std::string tag, std::string content);
    // The closing tag of an opening tag ("<CAN id=\"1\">" gives "</CAN>"): the name runs from
    // after "<" to the first blank or ">". False (and `out` empty) for text that is no tag.
    static bool closingtag(std::string tag, std::string& out);

  private:
    std::FILE* file_;
    std::string closing_;
};

// Over a C stream, with "\n" line ends.
class Zo_CHtmlTag {
  public:
    Zo_CHtmlTag(std::FILE* file, const std::string& openTag);
    ~Zo_CHtmlTag();
    Zo_CHtmlTag(const Zo_CHtmlTag&) = delete;
    Zo_CHtmlTag& operator=(const Zo_CHtmlTag&) = delete;

    static std::string Str(const std::string& tag, const std::string& content);
    // 1 with the closing tag in `out`, 0 for text that is no tag.
    static int ClosingTag(const std::string& tag, std::string& out);

  private:
    std::FILE* file_;
    std::string closing_;
};
