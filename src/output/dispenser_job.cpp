#include "output/dispenser_job.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string DataSetName(const Zo_Formula& job) {
    return "data set " + std::to_string(job.GetDataId(nullptr));
}

bool ReadDispenserJob(std::FILE* file, uint32_t dataId, Zo_Formula* job, std::string* error) {
    if (!job->Read(file, static_cast<int32_t>(dataId))) {
        *error = "holds no job lines";
        return false;
    }
    std::string formula;
    job->GetFrm(&formula, nullptr);
    if (formula.empty()) {
        *error = "gives no formula to dispense: its colour is not in " + DataSetName(*job) +
                 " and the text holds no formula of its own";
        return false;
    }
    double can_size = 0;
    job->GetCan(nullptr, &can_size, nullptr);
    if (!(can_size > 0)) {
        *error = "gives no can to dispense into: its can is not in " + DataSetName(*job) +
                 " and the text gives no can size";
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
        *error = "the job has no dosed formula to write";
        return false;
    }
    if (!document->CloseFileHandle()) {
        *error = "cannot add the record to " + document->GetFileName();
        return false;
    }
    return true;
}
