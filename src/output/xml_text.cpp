#include "output/xml_text.h"

#include "platform/code_page.h"

namespace {

bool IsForbiddenControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

}  // namespace

std::string& Zo_TranslateStringForXml(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"':
                out += "&#x22;";
                break;
            case '&':
                out += "&#x26;";
                break;
            case '\'':
                out += "&#x27;";
                break;
            case '<':
                out += "&#x3c;";
                break;
            case '>':
                out += "&#x3e;";
                break;
            default:
                // XML 1.0 admits no control character but tab, line feed and carriage return,
                // not even as a reference: one stray byte would make the whole document
                // unreadable to the dispenser. A blank keeps the text's length and layout.
                out += IsForbiddenControl(c) ? ' ' : c;
        }
    }
    return out;
}

std::string& Zo_TranslateStringForXml(const char* text, std::string& out) {
    return Zo_TranslateStringForXml(std::string(text ? text : ""), out);
}

void zo_GetXMLCharSet(std::string& out) {
    switch (platform::AnsiCodePage()) {
        case 874:
            out = "iso-8859-11";
            break;
        case 932:
            out = "shift-jis";
            break;
        case 936:
            out = "gb2312";
            break;
        case 949:
            out = "euc-kr";
            break;
        case 950:
            out = "big5";
            break;
        case 1200:
            out = "unicode";
            break;
        case 1250:
            out = "windows-1250";
            break;
        case 1251:
            out = "windows-1251";
            break;
        case 1253:
            out = "windows-1253";
            break;
        case 1254:
            out = "windows-1254";
            break;
        case 1255:
            out = "windows-1255";
            break;
        case 1256:
            out = "windows-1256";
            break;
        case 1257:
            out = "windows-1257";
            break;
        // A workstation whose programs write UTF-8 must say so, or every accented name in a
        // document would reach the dispenser garbled.
        case 65001:
            out = "utf-8";
            break;
        default:
            out = "windows-1252";
    }
}
