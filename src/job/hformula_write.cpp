// Writing a job as @TAG text: one line per aspect, each opened by a line break, so the text
// starts with two empty lines and its last line, @END, has no line break of its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formula/c_format.h"
#include "job/hformula.h"
#include "platform/trace.h"
#include "store/files/whole_file.h"

namespace {

// Values below this print with one decimal and all others with four.
constexpr double kSmallReflectance = 0.00001;

// A text as the reader can give it back: a double quote would end it early and a line break
// would start a new tag line, so they become a single quote and a blank.
std::string Writable(const std::string& text) {
    std::string safe = text;
    for (char& c : safe) {
        if (c == '"') c = '\'';
        if (c == '\n' || c == '\r') c = ' ';
    }
    return safe;
}

// Each Line starts with a line break, the tag and three blanks. Values follow with trailing
// blanks. Write results are not checked.
class TagWriter {
  public:
    explicit TagWriter(std::FILE* file) : file_(file) {}

    void Line(const char* tag) { Put(FormatC("\n%s   ", tag)); }
    void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }
    // Zero and negative ids are left out, so the tag line has no # token.
    void Id(int32_t id) {
        if (id > 0) Put(FormatC("#%ld   ", static_cast<long>(id)));
    }
    void Text(const std::string& text) { Put(FormatC("\"%s\" ", Writable(text).c_str())); }
    // Any nonzero flag is written as $1$.
    void Flag(int flag) { Put(FormatC("$%1d$  ", flag != 0 ? 1 : 0)); }
    // For example, 0.000001 prints as "0.0 " and 0.5 prints as "0.5000 ". Negative values also
    // take the one-decimal form.
    void Curve(const double* values, int n) {
        for (int i = 0; i < n; ++i) {
            Put(values[i] < kSmallReflectance ? FormatC("%-.1lf ", values[i])
                                              : FormatC("%-.4lf ", values[i]));
        }
    }
    // Writes one tag line per entry, with the tag repeated, as "#n", the label and the value
    // quoted.
    void Numbered(const char* tag, const Zo_FrmInfo& list) {
        for (int i = 0; i < list.GetNum(); ++i) {
            Line(tag);
            Put(FormatC("#%d \"%s\" \"%s\" ", list.GetNum(i), Writable(list.GetLabel(i)).c_str(),
                        Writable(list.GetValue(i)).c_str()));
        }
    }

  private:
    std::FILE* file_;
};

}  // namespace

// Returns 1 whenever `file` is non-null. A given `cntText` replaces m_sCnt in @CNT and keeps the
// formula text out of @FRM.
int HFormula::Write(std::FILE* file, const char* cntText) {
    if (file == nullptr) {
        platform::Trace("HFormula::Write failed.\n");
        return 0;
    }
    TagWriter out(file);
    out.Put("\n\n@RUN   ");

    out.Line("@GDT");
    if (m_DataId > 0) out.Put(FormatC("#%lu   ", static_cast<unsigned long>(m_DataId)));
    out.Text(m_sDataDescr);

    out.Line("@SRC");
    // Sources at or above HF_SOURCE_LAST leave @SRC with no value.
    if (m_Source < HF_SOURCE_LAST) {
        out.Put(m_sRemoteSource.empty()
                    ? FormatC("%d   ", static_cast<int>(m_Source))
                    : FormatC("%d  \"%s\" ", static_cast<int>(m_Source), Writable(m_sRemoteSource).c_str()));
    }

    out.Line("@PRD");
    out.Id(m_PrdId);
    out.Text(m_sPrd);
    out.Id(m_SpdId);
    out.Text(m_sSpd);

    out.Line("@WGH");
    out.Put(FormatC("%d   ", m_bWeightMode != 0 ? 1 : 0));

    out.Line("@UNT");
    // Only the active mode's unit and fraction are written, each left out when zero. The second
    // fraction is not written.
    const double unit = m_bWeightMode != 0 ? m_WgUnit : m_VlUnit;
    const double fraction = m_bWeightMode != 0 ? m_WgFraction : m_VlFraction;
    if (unit != 0.0) out.Put(FormatC("%.4lf  ", unit));
    if (fraction != 0.0) out.Put(FormatC("%.4lf  ", fraction));

    out.Line("@CLR");
    out.Id(m_ClrId);
    out.Text(m_sClr);

    // Negative and NaN fill values become 0 in the job itself, not only in the text.
    for (double* value : {&Fill_Q, &Fill_W, &Fill_QC, &Fill_WC, &Spec_W}) {
        if (!(*value > 0.0)) *value = 0.0;
    }
    out.Line("@BAS");
    out.Id(m_BasId);
    out.Text(m_sBas);
    // All four fill values are always printed, with 7 decimals, even when 0.
    for (double value : {Fill_Q, Fill_W, Fill_QC, Fill_WC}) out.Put(FormatC("%.7lf  ", value));
    out.Put(FormatC("%.3lf  ", Spec_W));

    out.Line("@CAN");
    out.Id(m_CanId);
    out.Text(m_sCan);
    if (m_NomQ != 0.0) out.Put(FormatC("%.4lf  ", m_NomQ));
    out.Flag(m_CanWeight);

    out.Line("@LQT");
    out.Put(FormatC("%d  ", m_Lqnt));

    out.Line("@FRM");
    out.Id(m_SlaveId);
    if (cntText == nullptr) out.Text(m_sFrm);
    // The quantity and both flags go together, and only with a nonzero reference quantity.
    if (m_RefQty != 0.0) {
        out.Put(FormatC("%.4lf  ", m_RefQty));
        out.Flag(m_FrmWeight);
        out.Flag(m_BaseLinked);
    }

    out.Line("@FRT");
    out.Text(m_sFrt);
    out.Line("@CIR");
    out.Text(m_sCir);

    // The colorant text is put bare, not quoted, so only its line breaks are replaced.
    if (cntText != nullptr || !m_sCnt.empty()) {
        std::string cnt = cntText != nullptr ? cntText : m_sCnt;
        for (char& c : cnt) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        out.Put(FormatC("\n@CNT   %s  ", cnt.c_str()));
    }

    out.Line("@BFM");
    out.Id(m_BaseFrmId);
    out.Text(m_sBaseFrm);
    out.Flag(m_BaseWeightMode);
    out.Flag(m_BaseDispensable);

    out.Line("@SUB");
    out.Id(m_Substrate.GetID());
    std::string custom_name;
    double custom_values[Zo_Substrate::kReflectancePoints];
    // @SBC follows only for a set substrate that has a custom back colour.
    if (m_Substrate.GetID() != 0 && m_Substrate.GetCustomBackColor(&custom_name, custom_values)) {
        out.Line("@SBC");
        out.Text(custom_name);
        out.Curve(custom_values, Zo_Substrate::kReflectancePoints);
    }

    if (!m_sBarcode.empty()) {
        out.Line("@BCD");
        out.Put(FormatC("\"%s\"", Writable(m_sBarcode).c_str()));
    }
    out.Numbered("@INF", m_Info);
    out.Numbered("@CMI", m_CmInfo);
    out.Numbered("@FRA", m_ExtAddInfo);

    out.Line("@RFL");
    out.Curve(m_Refl, kReflectancePoints);
    out.Line("@X02");
    out.Put(FormatC("%-.2lf %-.2lf %-.2lf", m_X02[0], m_X02[1], m_X02[2]));
    out.Line("@X10");
    out.Put(FormatC("%-.2lf %-.2lf %-.2lf", m_X10[0], m_X10[1], m_X10[2]));

    // The level count is capped at kMaxDspLevels.
    for (int i = 0; i < m_nLevels && i < kMaxDspLevels; ++i) {
        out.Line("@LEV");
        if (m_Levels[i].id > 0) out.Put(FormatC("#%ld ", static_cast<long>(m_Levels[i].id)));
        out.Put(FormatC("\t \"%s\"", Writable(m_Levels[i].text).c_str()));
    }

    out.Line("@SHP");
    out.Text(m_sShop);

    // The customer is written only when the first name is not empty.
    if (!m_sCustomer[0].empty()) {
        out.Line("@CUS");
        if (m_CustomerId > 0) out.Put(FormatC("#%lu   ", static_cast<unsigned long>(m_CustomerId)));
        out.Put(FormatC("\"%s\" \"%s\" \"%s\"", Writable(m_sCustomer[0]).c_str(),
                        Writable(m_sCustomer[1]).c_str(), Writable(m_sCustomer[2]).c_str()));
    }

    int shelf[3];
    // @SHL is written only when GetShlPosEx gives a position.
    if (GetShlPosEx(shelf)) {
        out.Line("@SHL");
        out.Put(FormatC("%d %d %d", shelf[0], shelf[1], shelf[2]));
    }

    out.Line("@END");
    return 1;
}

int HFormula::Py_Write(const char* path, const char* cntText) {
    if (path == nullptr) return 0;
    // The text is composed in memory and put in place whole: a full disk or a kill midway must
    // not leave a caller's job file cut short, or empty where a job stood before.
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* text = open_memstream(&bytes, &size);
    if (text == nullptr) return 0;
    const int result = Write(text, cntText);
    const bool composed = std::fclose(text) == 0;
    // The memstream size does not count its terminating NUL.
    const std::string content = composed && bytes != nullptr ? std::string(bytes, size) : std::string();
    std::free(bytes);
    // Nothing reaches the path unless composing closed cleanly and Write succeeded.
    if (!composed || result == 0) return 0;
    return store::WriteWholeFile(path, content, nullptr) ? result : 0;
}
