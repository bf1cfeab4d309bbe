#include "output/xml_text.h"

#include "output/xml_characters.h"
#include "platform/code_page.h"

std::string& Zo_TranslateStringForXml(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    const XmlEncoding encoding = DocumentEncoding();
    for (size_t at = 0; at < text.size();) {
        switch (text[at]) {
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
                // A byte that is no character of the document (a control byte XML forbids even as
                // a reference, a byte the code page leaves undefined, a stray byte in UTF-8)
                // would make the whole document unreadable to the dispenser. A blank keeps the
                // text's length and layout.
                if (const size_t length = XmlCharacterAt(text, at, encoding)) {
                    out.append(text, at, length);
                    at += length;
                } else {
                    out += ' ';
                    ++at;
                }
                continue;
        }
        ++at;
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
