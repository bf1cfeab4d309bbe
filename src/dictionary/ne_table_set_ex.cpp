/*
 * NECZotableEx puts a C-string face on an owned CZotableEx. Each call is passed through, null
 * strings become empty ones, and strings coming back are copied into caller buffers. Open reports
 * true only when the inner Open returns 1.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "dictionary/table_set_ex.h"
#include "registry/datactl.h"

namespace {

// Copies `text` into `buffer` cut to size - 1 characters; nothing without a buffer.
void CopyOut(const std::string& text, char* buffer, int size) {
    // A null buffer or a size below 1 writes nothing, so a caller may pass either to skip a
    // result.
    if (buffer == nullptr || size < 1) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

NECZotableEx::NECZotableEx() : tables_(new CZotableEx) {}
NECZotableEx::~NECZotableEx() = default;

void NECZotableEx::CloseAll() { tables_->CloseAll(); }
bool NECZotableEx::Create(ZOSPEC spec) { return tables_->Create(spec); }
bool NECZotableEx::Exist(ZOSPEC spec) { return tables_->Exist(spec); }
Wdbase* NECZotableEx::Handle(ZOSPEC spec) { return tables_->Handle(spec); }
bool NECZotableEx::Open(Wdbase* db) { return tables_->Open(db) == 1; }
void NECZotableEx::Scan(ZoScanFunc func, void* user, bool everyRecord) {
    tables_->Scan(func, user, everyRecord);
}
void NECZotableEx::SetDataDir(const char* dir) { tables_->SetDataDir(Text(dir)); }
int NECZotableEx::SetDataId(uint32_t id) { return tables_->SetDataId(id); }
int NECZotableEx::TmpOpen(Wdbase* db, uint32_t& state) { return tables_->TmpOpen(db, state); }
int NECZotableEx::TmpClose(Wdbase* db, uint32_t& state) { return tables_->TmpClose(db, state); }
uint32_t NECZotableEx::GetParamGdataId(bool absolute) { return tables_->GetParamGdataId(absolute); }

bool NECZotableEx::SetParamGdataId(const char* value, const char* comment, bool absolute) {
    return tables_->SetParamGdataId(Text(value), Text(comment), absolute);
}

bool NECZotableEx::SetGdataDescr(double version, const char* descr) {
    std::string text = Text(descr);
    // A null descr stays null, so the inner call keeps the description text already in the file
    // and rewrites only the version.
    return tables_->SetGdataDescr(version, descr == nullptr ? nullptr : &text);
}

bool NECZotableEx::SetGdataDescr(const char* line) { return tables_->SetGdataDescr(Text(line)); }

const char* NECZotableEx::getFversFileName() { return CZotableEx::getFversFileName().c_str(); }

bool NECZotableEx::CreateNewGdataId(char* buffer, int size) {
    std::string id;
    bool ok = tables_->CreateNewGdataId(id);
    // The buffer is filled whether or not the call succeeded.
    CopyOut(id, buffer, size);
    return ok;
}

int NECZotableEx::DataPath(uint32_t id, char* path, int pathSize, char* descr, int descrSize) {
    std::string p, d;
    int result = Zo_DataPath(id, p, d);
    // The caller's buffers are touched only when Zo_DataPath returns 1.
    if (result == 1) {
        CopyOut(p, path, pathSize);
        CopyOut(d, descr, descrSize);
    }
    return result;
}

char* NECZotableEx::GetGdataDescr() {
    // The caller owns this new[] array, and the description is cut to 1023 characters.
    char* buffer = new char[1024];
    CopyOut(tables_->GetGdataDescr(), buffer, 1024);
    return buffer;
}
