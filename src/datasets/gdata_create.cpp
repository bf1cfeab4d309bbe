#include <string>

#include "datasets/data_dir_text.h"
#include "datasets/gdata_selection.h"
#include "datasets/program_signature.h"
#include "dictionary/table_set_ex.h"
#include "registry/directories.h"

namespace {

// A directory a data set may be created in: a drive path below the drive's root ("C:\A"),
// or an absolute host path below "/". Never a relative path, which would land wherever the
// program happens to run.
bool IsCreatableDir(const std::string& dir) {
    if (dir.size() >= 4 && dir.compare(1, 2, ":\\") == 0) return true;
    return dir.size() >= 2 && dir[0] == '/';
}

// The tables a data set starts with; existing ones are kept as they are.
bool HasTable(CZotableEx& tables, ZOSPEC spec) { return tables.Create(spec) || tables.Exist(spec); }

// A new data set gets its ids and code page; those already stored stay.
bool WriteIdentity(CZotableEx& tables) {
    const std::string signature = GetSignature();
    if (tables.GetParamGdataId(false) == 0) {
        std::string id;
        tables.CreateNewGdataId(id);
        if (!tables.SetParamGdataId(id, signature, true) || !tables.SetParamGdataId(id, signature, false))
            return false;
    }
    if (tables.GetParamCodePage() == 0) {
        return tables.SetParamCodePage(std::to_string(CZotableEx::GetSystemCodePage()), signature);
    }
    return true;
}

int Create(CZotableEx& tables, std::string dir, platform::ProgressSink* progress, int checkFlags,
           ProblemLog* noted) {
    tables.CloseAll();
    dir = DataDirText(std::move(dir));
    dir.pop_back();  // the separator DataDirText added or kept
    if (!IsCreatableDir(dir) || !Zo_MkDir(dir)) return ZO_GDATA_BAD_DIR;
    tables.SetDataDir(dir);
    if (!HasTable(tables, Y_CNTS) || !HasTable(tables, Y_PARAM) || !WriteIdentity(tables))
        return ZO_GDATA_NO_SETTINGS;
    tables.CloseAll();
    return SelectGData(tables, tables.GetDataDir(), progress, checkFlags, noted);
}

}  // namespace

int CreateGData(CZotableEx& tables, std::string dir, const std::string& descrLine,
                platform::ProgressSink* progress, int checkFlags, ProblemLog* noted) {
    const int result = Create(tables, std::move(dir), progress, checkFlags, noted);
    if (result == ZO_GDATA_SELECTED) {
        tables.SetGdataDescr(descrLine);
    } else {
        tables.ClearDataSet();
    }
    return result;
}
