/*
 * Small helpers that build the text of a job's dispenser record lines, write it to a stream and
 * read the dosed formula.
 */
#include "output/record_lines.h"

#include "formula/c_format.h"
#include "output/html_tag.h"
#include "output/xml_text.h"
#include "output/zo_formula.h"

namespace record_lines {

std::string Escaped(const std::string& text) {
    std::string out;
    return Zo_TranslateStringForXml(text, out);
}

std::string Line(const char* tag, const std::string& content) { return Zo_htmltag::str(tag, content); }

std::string Child(const char* name, const std::string& content) {
    // Neither name nor content is escaped here; CanLine passes its description through Escaped
    // first.
    return std::string("<") + name + ">" + content + "</" + name + ">";
}

std::string CanLine(int32_t id, const std::string& descr, double nomQ, int canWeight) {
    // Id 12, "1 l", 1.0 and 0 give <CAN><ID>12</ID><DSC>1
    // l</DSC><NOMQ>1.0000</NOMQ><WGH>0</WGH></CAN> and "\r\n"; an id of 0 drops the ID child.
    std::string content = id > 0 ? Child("ID", FormatC("%ld", static_cast<long>(id))) : "";
    content += Child("DSC", Escaped(descr));
    content += Child("NOMQ", FormatC("%.4lf", nomQ));
    content += Child("WGH", canWeight ? "1" : "0");
    return Line("<CAN>", content);
}

bool Put(std::FILE* file, const std::string& text) {
    if (file == nullptr) return false;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

std::string DateText(const std::tm& when) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return FormatC("%04d:%02d:%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
}

std::string TimeText(const std::tm& when) {
    return FormatC("%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
}

bool ReadDosedFormula(const Zo_Formula& job, DosedFormula& dosed) {
    // Only a return of exactly 1 counts as a formula.
    return job.GetActualDosedFormulaData(&dosed.frm, &dosed.nomQ0, &dosed.canWeight0, &dosed.unit,
                                         &dosed.fraction, &dosed.fraction2, &dosed.weightMode,
                                         &dosed.lqnt) == 1;
}

}  // namespace record_lines
