#include "output/dispenser_job.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "job/ZO_HfrCnt.h"
#include "output/formula_colorants.h"
#include "output/lookup_tables.h"
#include "output/record_lines.h"
#include "registry/datactl.h"
#include "tables/table_set.h"

namespace {

std::string DataSetName(const Zo_Formula& job) {
    return "data set " + std::to_string(job.GetDataId(nullptr));
}

// The job text as read, before its resolution used up the colorant-function text.
class JobTextAsRead : public HFormula {
  public:
    const std::string& ColorantText() const { return m_sCnt; }
};

// Why the job read from `file` has no formula: the colorant text it gave instead cannot be read,
// or its colour gave none.
std::string NoFormulaReason(std::FILE* file, const Zo_Formula& job) {
    JobTextAsRead text;
    std::rewind(file);
    if (text.TxtRead(file) && !text.ColorantText().empty()) {
        CZotable tables;
        tables.SetDataId(job.GetDataId(nullptr));
        const std::string problem = ColorantTextProblem(&tables, text.ColorantText());
        if (!problem.empty()) return "has an invalid colorant text: " + problem;
    }
    return "gives no formula to dispense: its colour is not in " + DataSetName(job) +
           " and the text holds no formula of its own";
}

bool ReadDispenserJob(std::FILE* file, uint32_t dataId, Zo_Formula* job, std::string* error) {
    // The data set asked for must be there, even when the text names one of its own instead.
    if (!KnownDataSet(dataId, error)) {
        *error = "cannot be resolved: " + *error;
        return false;
    }
    if (!job->Read(file, static_cast<int32_t>(dataId))) {
        *error = "holds no job lines";
        return false;
    }
    if (!KnownDataSet(job->GetDataId(nullptr), error)) {
        *error = "cannot be resolved: " + *error;
        return false;
    }
    std::string formula;
    job->GetFrm(&formula, nullptr);
    if (formula.empty()) {
        *error = NoFormulaReason(file, *job);
        return false;
    }
    double can_size = 0;
    job->GetCan(nullptr, &can_size, nullptr);
    if (!(can_size > 0)) {
        *error = "gives no can to dispense into: its can is not in " + DataSetName(*job) +
                 " and the text gives no can size";
        return false;
    }
    const std::string uncoded = UncodedFormulaReason(*job);
    if (!uncoded.empty()) {
        *error = uncoded;
        return false;
    }
    return true;
}

bool ResizeJobToItsCan(Zo_Formula* job, std::string* error) {
    Zo_Frm frame;
    if (!job->GetResizedFrm(frame)) {
        *error = "gives a formula that cannot be resized to its base and can";
        return false;
    }
    job->SetYFrm(frame, nullptr, job->GetClr(nullptr));
    return true;
}

}  // namespace

bool KnownDataSet(uint32_t dataId, std::string* error) {
    std::string path, descr;
    if (dataId == 0 || Zo_DataPath(dataId, path, descr) == 1) return true;
    *error = "data set " + std::to_string(dataId) + " is not registered on this workstation";
    return false;
}

std::string UncodedFormulaReason(const Zo_Formula& job) {
    record_lines::DosedFormula dosed;
    if (!record_lines::ReadDosedFormula(job, dosed)) return "has no dosed formula to write";
    CZotableEx lookup;
    OpenLookupTables(job, nullptr, lookup);
    std::string why;
    if (WalkColorants(
            dosed.frm, lookup, [](const CodedColorant&) {}, &why))
        return "";
    return "cannot be dispensed whole: " + why;
}

bool LoadDispenserJob(const std::string& path, uint32_t dataId, Zo_Formula* job, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    const bool loaded = ReadDispenserJob(file, dataId, job, &why) && ResizeJobToItsCan(job, &why);
    std::fclose(file);
    if (!loaded) *error = path + " " + why;
    return loaded;
}

bool WriteDispenserRecord(Zo_Formula* job, std::FILE* stream, bool elementRecord) {
    // The writers code what they find and stop at a colorant they cannot: a dispenser must never
    // pour part of a formula, so such a job gets no record at all.
    if (!UncodedFormulaReason(*job).empty()) return false;
    // Without tables of the caller's the writers look the codes up in the job's own data set,
    // product and sub-product.
    const int written =
        elementRecord
            ? job->WriteXMLEx(stream, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, 0.0)
            : job->WriteXML(stream, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0);
    return written == 1;
}

bool AppendDispenserRecord(Zo_Formula* job, Zo_XmlFile* document, bool elementRecord, std::string* error) {
    std::FILE* stream = document->GetFileHandle();
    if (stream == nullptr) {
        *error = "cannot open the document " + document->GetFileName();
        return false;
    }
    if (!WriteDispenserRecord(job, stream, elementRecord)) {
        document->CloseFileHandle();
        const std::string why = UncodedFormulaReason(*job);
        *error = "the job " + (why.empty() ? std::string("could not be written") : why);
        return false;
    }
    if (!document->CloseFileHandle()) {
        *error = "cannot add the record to " + document->GetFileName();
        return false;
    }
    return true;
}
