#pragma once
// Pieces shared by the writers of a job's dispenser records.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

class Zo_Formula;

namespace record_lines {

// `text` as element content or attribute value: markup characters escaped, forbidden control
// bytes blanked (Zo_TranslateStringForXml).
std::string Escaped(const std::string& text);

// One line of a record: `tag`, the content, the closing tag and "\r\n" (Zo_htmltag::str).
std::string Line(const char* tag, const std::string& content);

// "<NAME>content</NAME>": a child element inside one line of a record.
std::string Child(const char* name, const std::string& content);

// The <CAN> line of the element records: the id (when above 0), the description, the nominal
// quantity and the can-weight flag as 0 or 1.
std::string CanLine(int32_t id, const std::string& descr, double nomQ, int canWeight);

// Writes `text` whole. False for a null stream or a stream that took less than all of it, so
// that no writer reports a record as written when the stream refused it.
bool Put(std::FILE* file, const std::string& text);

// "YYYY:MM:DD" and "hh:mm:ss", as the records stamp their time. Both pieces of one stamp come
// from one reading of the clock (platform::LocalTime), so a record written at midnight never
// pairs one day's date with the next day's time.
std::string DateText(const std::tm& when);
std::string TimeText(const std::tm& when);

// The formula really dosed and what is needed to read it (Zo_Formula::GetActualDosedFormulaData).
struct DosedFormula {
    std::string frm;
    double nomQ0 = 0.0;
    int canWeight0 = 0;
    double unit = 0.0, fraction = 0.0, fraction2 = 0.0;
    int weightMode = 0;
    int lqnt = 0;
};
// False when the job has no formula to dispense.
bool ReadDosedFormula(const Zo_Formula& job, DosedFormula& dosed);

}  // namespace record_lines
