// The colour text: up to four keys of the colour (three keys and a comment), each ended by a
// vertical bar.
#include "job/hformula.h"

namespace {

void Put(const std::string& value, std::string* to) {
    if (to != nullptr) *to = value;
}

}  // namespace

int HFormula::ClrTok(std::string* key1, std::string* key2, std::string* key3, std::string* comment) const {
    std::string keys[4];
    const std::string& text = m_sClr;
    size_t bar = text.find('|');
    keys[0] = text.substr(0, bar);
    size_t at = bar == std::string::npos ? text.size() : bar + 1;
    // Key 2 and key 3 only when ended by a bar; what is left up to the next bar is the comment.
    for (int k = 1; k <= 2 && at < text.size(); ++k) {
        bar = text.find('|', at);
        if (bar == std::string::npos) break;
        keys[k] = text.substr(at, bar - at);
        at = bar + 1;
    }
    if (at < text.size()) keys[3] = text.substr(at, text.find('|', at) - at);
    Put(keys[0], key1);
    Put(keys[1], key2);
    Put(keys[2], key3);
    Put(keys[3], comment);
    return 1;
}
