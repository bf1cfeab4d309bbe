// A job's record followed by what a dispenser needs to offer it in other cans: a sample
// dispenser block, the cans the job's sub-product allows and where their pictures lie.
#include <string>

#include "formula/record_fields.h"
#include "output/lookup_tables.h"
#include "output/record_lines.h"
#include "output/zo_formula.h"
#include "store/wdbase.h"
#include "tables/ZO_TblCmask.h"

namespace {

constexpr size_t kMaxPicturePath = 64;

// Fixed: the dispenser program reads it as the layout of a dispenser's description.
constexpr const char* kSampleDispenser =
    "<DISPENSER id=\"1\" descr=\"New dispenser\">\r\n"
    "<CNT id=\"1\" descr=\"BS-MAGENTA\" rgb=\"#8B008B\" specw=\"1000.0\" type=\"s\">\r\n"
    "<CIRCUIT id=\"1\" res_w=\"0.0\" cur_q=\"0.58\" max_q=\"3.00\" res_q=\"0.6\" unit=\"qt\" />\r\n"
    "<CIRCUIT id=\"2\" res_w=\"0.0\" cur_q=\"1.58\" max_q=\"3.00\" res_q=\"0.1\" unit=\"qt\" />\r\n"
    "</CNT>\r\n"
    "<CNT id=\"2\" descr=\"XS-BLACK\" rgb=\"#B8860B\" specw=\"1200.0\" type=\"w\">\r\n"
    "<CIRCUIT id=\"3\" res_w=\"0.0\" cur_q=\"2.58\" max_q=\"3.00\" res_q=\"0.1\" unit=\"qt\" />\r\n"
    "</CNT>\r\n"
    "</DISPENSER>\r\n";

constexpr const char* kDefaultPicturePath = "c:\\HTMLDATA\\CanPictures\\";

// One <CAN> line per can of the data set that the sub-product's mask admits, in table order;
// deleted records are skipped.
std::string CanLines(CZotableEx& tables) {
    CZomask mask;
    mask.Fill("CA", tables);
    Wdbase* cans = tables.Handle(Y_CANS);
    if (!tables.Open(cans)) return "";
    std::string lines;
    cans->SelectIdx(0);
    for (int ok = cans->Top(); ok && !cans->Eof(); ok = cans->Next()) {
        // A deleted can is gone from the shop's range, whatever the mask says.
        const int32_t id = cans->ReadLong("ID");
        if (cans->Deleted() || !mask.Inspect(id)) continue;
        lines += record_lines::CanLine(id, cans->Read("DESCR", 1, 1), cans->ReadDouble("NOM_Q"),
                                       ReadFlag(cans, "CAN_WEIGHT"));
    }
    return lines;
}

// The directory of the can pictures, with its trailing backslash.
std::string PicturePath(CZotableEx& tables) {
    std::string path;
    tables.GetParam("CANPICTPATH", &path, nullptr);
    path = path.substr(0, kMaxPicturePath);
    if (path.empty()) return kDefaultPicturePath;
    if (path.back() != '\\') path += '\\';
    return path;
}

}  // namespace

int Zo_Formula::WriteXMLFormulaAndCansList(std::FILE* file, Zo_ShopData* shop,
                                           const std::string* codedFormula, const std::string* extraText) {
    WriteXMLEx(file, nullptr, shop, nullptr, nullptr, nullptr, false, false, codedFormula, 0.0);
    std::string text = kSampleDispenser;
    if (extraText) text += *extraText;
    CZotableEx tables;
    OpenLookupTables(*this, nullptr, tables);
    text += "<CANSLIST>\r\n" + CanLines(tables);
    text += "<CANPICT>\r\n" + record_lines::Escaped(PicturePath(tables)) + "</CANPICT>\r\n";
    text += "</CANSLIST>\r\n";
    return record_lines::Put(file, text) ? 1 : 0;
}
