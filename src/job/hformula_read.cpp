// Reading a job from its @TAG text: one scanner per tag, each taking the values part of its
// line and returning the line's count (the number of tokens, or what the tag counts instead).
#include <strings.h>

#include <cstring>
#include <iterator>

#include "common/zo_text.h"
#include "job/hformula.h"
#include "job/tag_tokens.h"

namespace {

// Reads take at most 511 characters; the rest of a longer line comes as a line of its own.
constexpr int kLineBuffer = 512;
// Tags are matched on their first four characters without regard to case, so "@end" stops reading
// just as "@END" does.
constexpr int kTagLength = 4;
// The characters stripped from both ends of @CNT, @CNX and @CNC lines.
constexpr char kCntTrim[] = " \n\r\t";

using Scanner = int (HFormula::*)(char*);

bool IsTag(const char* line, const char* tag) { return strncasecmp(line, tag, kTagLength) == 0; }

int Count(const std::vector<TagToken>& tokens) { return static_cast<int>(tokens.size()); }

bool IsText(const TagToken& t) { return t.kind == TagTokenKind::kText; }
bool IsId(const TagToken& t) { return t.kind == TagTokenKind::kId; }
bool IsFlag(const TagToken& t) { return t.kind == TagTokenKind::kFlag; }
bool IsNumber(const TagToken& t) { return t.kind == TagTokenKind::kNumber; }

// Positions 1..n of the line, where numbers, go into `values`; 1 when the line holds exactly
// n tokens.
int ScanFixedNumbers(char* rest, double* values, int n) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (int i = 0; i < n && i < Count(tokens); ++i) {
        // A token that is not a number leaves its slot unchanged. For n = 3, a line with two
        // numbers writes two slots and returns 0.
        if (IsNumber(tokens[i])) values[i] = tokens[i].number;
    }
    return Count(tokens) == n ? 1 : 0;
}

}  // namespace

// TxtFileRead does not clear, so calling it directly adds to the current fields. This entry clears
// first.
int HFormula::TxtRead(std::FILE* file) {
    Clear();
    if (file == nullptr) return 0;
    return TxtFileRead(file);
}

int HFormula::TxtFileRead(std::FILE* file) {
    // At end of file there is nothing to read, and the result is 0.
    if (file == nullptr || std::feof(file)) return 0;
    struct TagScanner {
        const char* tag;
        Scanner scan;
    };
    // The whole table is searched for each line. A line whose tag is not in the table, other than
    // @UNT and @END, is skipped and does not count towards the result.
    static const TagScanner kScanners[] = {
        {"@GDT", &HFormula::ScanGdt}, {"@SRC", &HFormula::ScanSrc}, {"@PRD", &HFormula::ScanPrd},
        {"@WGH", &HFormula::ScanWgh}, {"@CLR", &HFormula::ScanClr}, {"@BAS", &HFormula::ScanBas},
        {"@CAN", &HFormula::ScanCan}, {"@LQT", &HFormula::ScanLqt}, {"@FRM", &HFormula::ScanFrm},
        {"@FRT", &HFormula::ScanFrt}, {"@CIR", &HFormula::ScanCir}, {"@CNT", &HFormula::ScanCnt},
        {"@CNX", &HFormula::ScanCnx}, {"@CNC", &HFormula::ScanCnc}, {"@BFM", &HFormula::ScanBfm},
        {"@SUB", &HFormula::ScanSub}, {"@SBC", &HFormula::ScanSbc}, {"@BCD", &HFormula::ScanBcd},
        {"@INF", &HFormula::ScanInf}, {"@CMI", &HFormula::ScanCmi}, {"@FRA", &HFormula::ScanFra},
        {"@RFL", &HFormula::ScanRfl}, {"@X02", &HFormula::ScanX02}, {"@X10", &HFormula::ScanX10},
        {"@LEV", &HFormula::ScanLev}, {"@SHP", &HFormula::ScanShp}, {"@CUS", &HFormula::ScanCus},
        {"@SHL", &HFormula::ScanShl}, {"@LOG", &HFormula::ScanLog}, {"@PNC", &HFormula::ScanPnc},
        {"@PLG", &HFormula::ScanPlg},
    };

    // The units are held back until the weight mode of the whole text is known.
    double unit = 0.0, fraction = 0.0;
    // For example, an empty "@GDT" line counts 0 and leaves the result open; a following "@PRD 5"
    // counts 1 and makes the result 1.
    int decided = 0;  // the first non-zero count decides the result
    char line[kLineBuffer];
    while (std::fgets(line, sizeof line, file) != nullptr && !std::feof(file)) {
        if (std::strchr(line, 0x1A) != nullptr) {
            if (char* lf = std::strchr(line, '\n')) *lf = '\0';
        }
        if (std::strchr(line, 0x1B) != nullptr) {
            if (char* cr = std::strchr(line, '\r')) *cr = '\0';
        }
        // A line shorter than a tag cannot carry one and is skipped.
        if (std::strlen(line) < kTagLength) continue;
        char* rest = line + kTagLength;
        int count = 0;
        bool recognised = true;
        // Reading stops at @END, and anything after it stays unread.
        if (IsTag(line, "@END")) break;
        // Units go into locals rather than the fields, so they can be placed once the whole text
        // has been read.
        if (IsTag(line, "@UNT")) {
            count = ScanUnt(rest, &unit, &fraction);
        } else {
            const TagScanner* found = nullptr;
            for (const TagScanner& scanner : kScanners) {
                if (IsTag(line, scanner.tag)) found = &scanner;
            }
            recognised = found != nullptr;
            // The scanner receives the line after its four-character tag, newline included.
            if (recognised) count = (this->*(found->scan))(rest);
        }
        if (recognised && decided == 0 && count != 0) decided = count > 0 ? 1 : -1;
    }

    // Because the units are placed only after the loop, "@UNT 0.1 0.01" placed before "@WGH 1"
    // still ends up in the weight pair. Any mode other than 1 uses the volume pair. Without an
    // @UNT line, the chosen pair is set to 0.
    if (m_bWeightMode == 1) {
        m_WgUnit = unit;
        m_WgFraction = fraction;
    } else {
        m_VlUnit = unit;
        m_VlFraction = fraction;
    }
    return decided > 0 ? 1 : 0;
}

int HFormula::ScanGdt(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        // When the line holds several ids or texts, the last one wins.
        if (IsId(t)) m_DataId = ClampToUInt32(t.number);
        if (IsText(t)) m_sDataDescr = t.text;
    }
    return Count(tokens);
}

int HFormula::ScanSrc(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        // Only whole numbers from 0 to 8 are taken; 2.5 or 9 leave the source unchanged.
        if (IsNumber(t) && t.number >= 0 && t.number <= 8 && t.number == static_cast<int>(t.number)) {
            m_Source = static_cast<HF_DATASOURCE_TYPE>(static_cast<int>(t.number));
        }
        if (IsText(t)) m_sRemoteSource = t.text;
    }
    return Count(tokens);
}

int HFormula::ScanPrd(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TagToken& t = tokens[i];
        const size_t position = i + 1;
        // A token of no kind ends the scan of the line.
        if (t.kind == TagTokenKind::kNone) break;
        if (IsId(t)) {
            (position == 1 ? m_PrdId : m_SpdId) = ClampToInt32(t.number);
        } else if (IsText(t)) {
            // For "@PRD 5 \"A\" \"B\"" with no product name set yet, "A" in position 2 becomes the
            // product name and "B" the sub-product name.
            if (position == 1 || (position == 2 && m_sPrd.empty())) {
                m_sPrd = t.text;
            } else {
                m_sSpd = t.text;
            }
        }
    }
    return Count(tokens);
}

int HFormula::ScanWgh(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsNumber(t)) m_bWeightMode = ClampToInt32(t.number);
    }
    return Count(tokens);
}

// Both values are zeroed first, so a line without numbers resets them. The first token, if it is a
// number, is the unit. Every later number overwrites the fraction, so the last one wins.
int HFormula::ScanUnt(char* rest, double* unit, double* fraction) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    *unit = 0.0;
    *fraction = 0.0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!IsNumber(tokens[i])) continue;
        (i == 0 ? *unit : *fraction) = tokens[i].number;
    }
    return Count(tokens);
}

int HFormula::ScanClr(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsId(t)) m_ClrId = ClampToInt32(t.number);
        // Runs of spaces inside the colour text are collapsed to one.
        if (IsText(t)) m_sClr = RemoveExtraSpaces(t.text);
    }
    return Count(tokens);
}

int HFormula::ScanBas(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    // Numbers fill these five fields in order, and extra numbers are ignored. With three numbers,
    // only Fill_Q, Fill_W and Fill_QC change.
    double* const values[] = {&Fill_Q, &Fill_W, &Fill_QC, &Fill_WC, &Spec_W};
    size_t numbers = 0;
    for (const TagToken& t : tokens) {
        if (IsId(t)) m_BasId = ClampToInt32(t.number);
        if (IsText(t)) m_sBas = t.text;
        if (IsNumber(t) && numbers < std::size(values)) *values[numbers++] = t.number;
    }
    return Count(tokens);
}

int HFormula::ScanCan(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    bool nominal_read = false;
    for (const TagToken& t : tokens) {
        if (IsId(t)) m_CanId = ClampToInt32(t.number);
        if (IsText(t)) m_sCan = t.text;
        if (IsFlag(t)) m_CanWeight = ClampToInt32(t.number);
        // Only the first number is the nominal quantity.
        if (IsNumber(t) && !nominal_read) {
            m_NomQ = t.number;
            nominal_read = true;
        }
    }
    return Count(tokens);
}

int HFormula::ScanLqt(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsNumber(t)) m_Lqnt = ClampToInt32(t.number);
    }
    return Count(tokens);
}

int HFormula::ScanFrm(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    int flags = 0;
    for (const TagToken& t : tokens) {
        if (IsId(t)) m_SlaveId = ClampToInt32(t.number);
        if (IsText(t)) m_sFrm = t.text;
        if (IsNumber(t)) m_RefQty = t.number;
        // The first flag is the formula's weight mode, the second is the base link, and any
        // further flags are ignored.
        if (IsFlag(t)) {
            if (flags == 0) m_FrmWeight = ClampToInt32(t.number);
            if (flags == 1) m_BaseLinked = ClampToInt32(t.number);
            ++flags;
        }
    }
    return Count(tokens);
}

int HFormula::ScanFrt(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsText(t)) m_sFrt = t.text;
    }
    return Count(tokens);
}

int HFormula::ScanCir(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsText(t)) m_sCir = t.text;
    }
    return Count(tokens);
}

// Each line's trimmed text is appended after a space, so several @CNT lines join into one text.
// When lastTextWins is set and the line holds a text token, the gathered value becomes that text
// alone. lineCopy keeps only the latest line, with its tag. The result is always 1.
int HFormula::ScanCntLike(char* rest, const char* tag, std::string& gathered, std::string& lineCopy,
                          bool lastTextWins) {
    std::string trimmed = rest;
    Zo_StringTrim(&trimmed, kCntTrim);
    gathered += ' ';
    gathered += trimmed;
    if (lastTextWins) {
        for (const TagToken& t : TokenizeTagLine(trimmed)) {
            if (IsText(t)) gathered = t.text;
        }
    }
    lineCopy = std::string(tag) + trimmed;
    return 1;
}

int HFormula::ScanCnt(char* rest) { return ScanCntLike(rest, "@CNT", m_sCnt, m_sCntLine, false); }
int HFormula::ScanCnx(char* rest) { return ScanCntLike(rest, "@CNX", m_sCnx, m_sCnxLine, true); }
int HFormula::ScanCnc(char* rest) { return ScanCntLike(rest, "@CNC", m_sCnc, m_sCncLine, true); }

int HFormula::ScanBfm(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    int flags = 0;
    for (const TagToken& t : tokens) {
        if (IsId(t)) m_BaseFrmId = ClampToInt32(t.number);
        if (IsText(t)) m_sBaseFrm = t.text;
        if (IsFlag(t)) {
            if (flags == 0) m_BaseWeightMode = ClampToInt32(t.number);
            if (flags == 1) m_BaseDispensable = ClampToInt32(t.number);
            ++flags;
        }
    }
    return Count(tokens);
}

int HFormula::ScanSub(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        // Ids of zero or below are ignored.
        if (IsId(t) && t.number > 0) m_Substrate.SetID(ClampToInt32(t.number));
    }
    return Count(tokens);
}

int HFormula::ScanSbc(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    std::string name;
    double values[Zo_Substrate::kReflectancePoints] = {};
    int numbers = 0;
    for (const TagToken& t : tokens) {
        if (IsText(t)) name = t.text;
        if (IsNumber(t)) {
            if (numbers < Zo_Substrate::kReflectancePoints) values[numbers] = t.number;
            ++numbers;
        }
    }
    // Only a whole curve is a custom colour.
    if (numbers >= Zo_Substrate::kReflectancePoints) m_Substrate.SetCustomBackColor(name, values);
    return numbers == Zo_Substrate::kReflectancePoints ? 1 : 0;
}

// Only the last text token is used. It is split at each bar, and every piece is appended,
// including empty ones. For example, "A|B|" adds "A", "B" and "", and m_sBarcode becomes "A". Each
// @BCD line appends to the list and resets m_sBarcode to its own first piece.
int HFormula::ScanBcd(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    const TagToken* last_text = nullptr;
    for (const TagToken& t : tokens) {
        if (IsText(t)) last_text = &t;
    }
    if (last_text != nullptr) {
        const std::string& text = last_text->text;
        size_t start = 0;
        bool first = true;
        while (true) {
            const size_t bar = text.find('|', start);
            const std::string piece =
                text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            m_Barcodes.push_back(piece);
            if (first) m_sBarcode = piece;
            first = false;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    return Count(tokens);
}

// The id is the entry number. Texts count only at token indexes 1 and 2, as the label and the
// value. An entry is added only when its number is 1 or more.
int HFormula::ScanNumberedList(char* rest, Zo_FrmInfo& list) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    int number = 0;
    std::string label, value;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TagToken& t = tokens[i];
        if (IsId(t)) number = ClampToInt32(t.number);
        if (IsText(t) && i == 1) label = t.text;
        if (IsText(t) && i == 2) value = t.text;
    }
    if (number >= 1) list.AddInfo(number, label, value);
    return Count(tokens);
}

int HFormula::ScanInf(char* rest) { return ScanNumberedList(rest, m_Info); }
int HFormula::ScanCmi(char* rest) { return ScanNumberedList(rest, m_CmInfo); }

int HFormula::ScanFra(char* rest) {
    // With extra additives not accepted, the line is dropped and counts 0.
    if (AcceptExtAdditive == 0) return 0;
    return ScanNumberedList(rest, m_ExtAddInfo);
}

int HFormula::ScanRfl(char* rest) { return ScanFixedNumbers(rest, m_Refl, kReflectancePoints); }
int HFormula::ScanX02(char* rest) { return ScanFixedNumbers(rest, m_X02, 3); }
int HFormula::ScanX10(char* rest) { return ScanFixedNumbers(rest, m_X10, 3); }

int HFormula::ScanLev(char* rest) {
    // Once all kMaxDspLevels slots are used, further @LEV lines are dropped and count 0.
    if (m_nLevels >= kMaxDspLevels) return 0;
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    HFDspLevel& level = m_Levels[m_nLevels];
    for (const TagToken& t : tokens) {
        if (IsId(t)) level.id = ClampToInt32(t.number);
        if (IsText(t)) level.text = t.text;
    }
    ++m_nLevels;
    return Count(tokens);
}

int HFormula::ScanShp(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsText(t)) m_sShop = t.text;
    }
    return Count(tokens);
}

int HFormula::ScanCus(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    size_t texts = 0;
    for (const TagToken& t : tokens) {
        if (IsId(t)) m_CustomerId = ClampToUInt32(t.number);
        // Texts fill m_sCustomer in order, and any beyond its size are dropped.
        if (IsText(t) && texts < std::size(m_sCustomer)) m_sCustomer[texts++] = t.text;
    }
    return Count(tokens);
}

int HFormula::ScanShl(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (int i = 0; i < 3 && i < Count(tokens); ++i) {
        if (!IsNumber(tokens[i])) continue;
        // Each position is written to both copies, so HndlShl and HndlShlEx find it set. Only a
        // line of exactly three tokens counts 1.
        m_ShlPos[i] = m_ShlPosEx[i] = ClampToInt32(tokens[i].number);
    }
    return Count(tokens) == 3 ? 1 : 0;
}

int HFormula::ScanLog(char* rest) {
    // The rest of the line, newline included, is kept as it stands without splitting it into
    // tokens.
    m_sLog = rest;
    return 1;
}

int HFormula::ScanPnc(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsNumber(t)) m_Pnc = ClampToInt32(t.number);
    }
    return Count(tokens);
}

int HFormula::ScanPlg(char* rest) {
    const std::vector<TagToken> tokens = TokenizeTagLine(rest);
    for (const TagToken& t : tokens) {
        if (IsNumber(t)) m_Plg = ClampToInt32(t.number);
    }
    return Count(tokens);
}

// Only the space character is collapsed; for example, "a   b" becomes "a b". A single leading
// space stays, and tabs are left as they are.
std::string HFormula::RemoveExtraSpaces(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == ' ' && !result.empty() && result.back() == ' ') continue;
        result += c;
    }
    return result;
}
