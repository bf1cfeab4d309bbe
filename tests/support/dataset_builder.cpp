/*
 * Builds test data on disk. ScopedWorkstation makes a temporary root and sets or clears
 * environment variables for as long as it lives. TableBuilder holds a field list, which starts
 * from a built-in text spec per table kind, and rows of typed cells, and writes them into a new
 * table through Wdbase. DatasetBuilder collects TableBuilders for the data directory, product and
 * subproduct subdirectories or the local path, writes them in order and passes the data directory
 * to Zo_UpdateDatactl. Nothing reaches disk before Write is called.
 */
#include "support/dataset_builder.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "registry/datactl.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace testing_support {

ScopedWorkstation::ScopedWorkstation() : dir_(std::make_unique<TempDir>()) {
    // The home directory is created before HOME points at it.
    std::filesystem::create_directories(dir_->File("home"));
    // Entries with a value are set, and nullopt entries are handed to ScopedEnv as unset. LOCALDIR
    // takes a fixed stored-form path rather than one under the temporary root.
    const std::pair<const char*, std::optional<std::string>> settings[] = {
        {"ZO_ROOT", dir_->path()},    {"ZO_DRIVE_C", std::nullopt}, {"LOCALDIR", "C:\\LOCAL\\"},
        {"HOME", dir_->File("home")}, {"DSP", std::nullopt},        {"RTMCONFIGDIR", std::nullopt},
        {"CACHEDIR", std::nullopt},
    };
    // Each ScopedEnv is kept in env_, so the settings last as long as the workstation.
    for (const auto& [name, value] : settings) env_.push_back(std::make_unique<ScopedEnv>(name, value));
}

ScopedWorkstation::~ScopedWorkstation() = default;

const std::string& ScopedWorkstation::root() const { return dir_->path(); }

std::string ScopedWorkstation::Host(const std::string& stored) const {
    // Delegates to platform::HostPathOrEmpty to turn a stored path into one on this host.
    return platform::HostPathOrEmpty(stored);
}

namespace {

// "NAME:C5 UNIT:N10.4 FLAG:L1" -> field list.
std::vector<FieldDef> ParseFields(const std::string& text) {
    // Items are separated by whitespace. "UNIT:N10.4" becomes name UNIT, type 'N', length 10 and
    // decimals 4. In "FLAG:L1" sscanf matches only the length, so decimals keeps the FieldDef
    // default.
    std::vector<FieldDef> fields;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const size_t colon = item.find(':');
        FieldDef field;
        field.name = item.substr(0, colon);
        field.type = item[colon + 1];
        std::sscanf(item.c_str() + colon + 2, "%d.%d", &field.length, &field.decimals);
        fields.push_back(field);
    }
    return fields;
}

// Kinds with the same layout share one case, and any kind not listed gets a single ID:C5 field.
const char* DefaultFieldText(ZOSPEC spec) {
    switch (spec) {
        case Y_PRODUCTS:
            return "ID:C5 CODE:C10 DESCR:C32 PATH:C15 UNIT:N10.4 FRACTION:N10.4 FRACTION2:N10.4 "
                   "WEIGHTMODE:L1 "
                   "UNIT_NAME:C10";
        case Y_SUBPRODS:
            return "ID:C5 CODE:C10 DESCR:C32 PATH:C15";
        case Y_CNTS:
            return "ID:C5 CODE:C10 DESCR:C32 SPEC_W:N10.4 LOADING:N10.4 PROD_KEY:C5 SUBP_KEY:C5";
        case Y_BASES:
            return "ID:C5 CODE:C10 DESCR:C32 SPEC_W:N10.4 FILL_Q:N10.4 FILL_W:N10.4 PROD_KEY:C5 SUBP_KEY:C5";
        case Y_CANS:
            return "ID:C5 DESCR:C32 NOM_Q:N10.3 CAN_WEIGHT:N10.3 H_MIN:N10.3 H_MAX:N10.3 PROD_KEY:C5 "
                   "SUBP_KEY:C5";
        case Y_CNT_BLND:
        case Y_BAS_BLND:
        case Y_SINGLE_BLND:
            return "ID:C5 PTR_ID:C5 PROD_KEY:C5 SUBP_KEY:C5";
        case Y_CNT_KS:
        case Y_BAS_KS:
        case Y_SINGLE_KS:
        case Y_CNT_FF:
        case Y_BAS_FF:
        case Y_CNT_HUE:
        case Y_BAS_HUE:
            return "ID:C5 PROD_KEY:C5 SUBP_KEY:C5";
        case Y_FRM:
            return "ID:C5 KEY1:C24 KEY2:C24 KEY3:C24 NCS:C24 BASE_ID:C5 CAN_ID:C5 FORMULA:C254";
        case Y_FRM_REFL:
            return "FRM_ID:C5";
        case Y_CUS:
            return "ID:C5 KEY1:C24 KEY2:C24 KEY3:C24";
        case Y_MASK:
            return "TYPE:C13 PNT_ID:C5";
        case Y_APPROACH:
            return "DOMIN:C5";
        case Y_ARCHIVE:
            return "ID:C5 KEY1:C24 KEY2:C24 KEY3:C24 NCS:C24 DATA1:D8";
        case Y_LABEL:
            return "LABEL:N5 TYPE:N3";
        case Y_PARAM:
            return "KEY:C16 VALUE:C64";
        case Y_RULER:
            return "ID:C5 RTYPE:C2 PTR_ID:C5 RULE:C64";
        case Y_BASESFRM:
            return "ID:C5 FORMULA:C254 WEIGHTMODE:L1 PROD_KEY:C5 SUBP_KEY:C5";
        case Y_SUBSTRATE:
            return "ID:C5 BASE_ID:C5";
        case Y_TBLCODE:
            return "ID:C5 PROD_ID:C5 SUBP_ID:C5 BASE_ID:C5 CAN_ID:C5 FRM_ID:C5 BARCODE:C20";
        case Y_NCSCORR:
            return "ORIGINAL:C24";
        case Y_FRM_HISTORY:
            return "DATE:D8";
        case Y_COLORKEY:
            return "ID:C5 KEY1:C24 KEY2:C24 KEY3:C24";
        case Y_CLRPRDS:
            return "CLR_ID:C5 PRD_ID:C5 SPD_ID:C5";
        case Y_TANKS:
            return "DISP_ID:C5 TANK:N5 CIST_ID:C5 CNT_ID:C5";
        default:
            return "ID:C5";
    }
}

bool WriteCell(Wdbase& db, const Cell& cell) {
    const char* name = cell.field.c_str();
    // A cell naming a field the table lacks fails the write instead of being skipped.
    if (db.FieldNo(name) < 1) return false;
    if (const auto* text = std::get_if<std::string>(&cell.value)) return db.WriteString(name, text->c_str());
    if (const auto* number = std::get_if<int64_t>(&cell.value)) {
        // Integers are narrowed to 32 bits before WriteLong.
        return db.WriteLong(name, static_cast<int32_t>(*number));
    }
    if (const auto* real = std::get_if<double>(&cell.value)) return db.WriteDouble(name, *real);
    // Only a bool remains at this point; it is stored as 'T' or 'F'.
    return db.WriteChar(name, std::get<bool>(cell.value) ? 'T' : 'F');
}

}  // namespace

std::vector<FieldDef> DefaultFields(ZOSPEC spec) { return ParseFields(DefaultFieldText(spec)); }

// Starts from the kind's default fields; Fields replaces them and AddField appends to them.
TableBuilder::TableBuilder(ZOSPEC spec, std::string dir)
    : spec_(spec), dir_(std::move(dir)), fields_(DefaultFields(spec)) {}

TableBuilder& TableBuilder::Fields(std::vector<FieldDef> fields) {
    fields_ = std::move(fields);
    return *this;
}

TableBuilder& TableBuilder::AddField(FieldDef field) {
    fields_.push_back(std::move(field));
    return *this;
}

TableBuilder& TableBuilder::Row(std::vector<Cell> cells) {
    rows_.push_back({std::move(cells), false});
    return *this;
}

// The row is appended like any other and is marked deleted once its cells are written.
TableBuilder& TableBuilder::DeletedRow(std::vector<Cell> cells) {
    rows_.push_back({std::move(cells), true});
    return *this;
}

bool TableBuilder::Write() const {
    if (!platform::MakeDirectories(dir_)) return false;
    // There is one more element than fields. The last one stays value-initialized after the real
    // fields, since CreateDb receives only a pointer and no count.
    std::vector<WDBASE_FIELD> structure(fields_.size() + 1);
    for (size_t i = 0; i < fields_.size(); ++i) {
        // snprintf cuts a long name to the buffer and always ends it with a NUL.
        std::snprintf(structure[i].name, sizeof structure[i].name, "%s", fields_[i].name.c_str());
        structure[i].type = fields_[i].type;
        structure[i].length = static_cast<uint16_t>(fields_[i].length);
        structure[i].decimals = static_cast<uint16_t>(fields_[i].decimals);
    }
    Wdbase db;
    // The file info for the kind comes first, then the directory, then creation and opening. Any
    // failure here returns before a row is written.
    if (!db.SetFiles(ZoGetFileInfo(spec_)) || !db.SetPath(dir_.c_str()) || !db.CreateDb(structure.data()) ||
        !db.Open()) {
        return false;
    }
    bool ok = true;
    for (const PendingRow& row : rows_) {
        // Once a step fails, && short-circuits every later append, cell write and delete. The loop
        // still runs to the end.
        ok = ok && db.AppendBlank();
        for (const Cell& cell : row.cells) ok = ok && WriteCell(db, cell);
        if (row.deleted) ok = ok && db.Delete();
    }
    // Close runs even after a failed row, and its result is evaluated before ok.
    return db.Close() && ok;
}

DatasetBuilder::DatasetBuilder(std::string dataDir) : data_dir_(std::move(dataDir)) {}

TableBuilder& DatasetBuilder::Table(ZOSPEC spec) { return TableIn(spec, data_dir_); }

TableBuilder& DatasetBuilder::ProductTable(ZOSPEC spec, const std::string& prodPath) {
    // The paths are joined with backslashes in stored form, so data_dir_ must already end in a
    // separator. For example, "C:\\DATA\\" with "PAINT" gives "C:\\DATA\\PAINT\\".
    return TableIn(spec, data_dir_ + prodPath + "\\");
}

TableBuilder& DatasetBuilder::SubProductTable(ZOSPEC spec, const std::string& prodPath,
                                              const std::string& subpPath) {
    return TableIn(spec, data_dir_ + prodPath + "\\" + subpPath + "\\");
}

TableBuilder& DatasetBuilder::LocalTable(ZOSPEC spec) {
    std::string local;
    // Zo_LocalPath fills local with the workstation's local directory.
    Zo_LocalPath(local);
    return TableIn(spec, local);
}

TableBuilder& DatasetBuilder::TableIn(ZOSPEC spec, const std::string& storedDir) {
    // The builders are held by unique_ptr, so the returned reference stays valid as tables_ grows.
    tables_.push_back(std::make_unique<TableBuilder>(spec, storedDir));
    return *tables_.back();
}

bool DatasetBuilder::Write() const {
    for (const auto& table : tables_) {
        // Stops at the first table that fails; tables written before it stay on disk.
        if (!table->Write()) return false;
    }
    return true;
}

bool DatasetBuilder::Register(uint32_t id, uint32_t absId, const std::string& descr) const {
    const int result = Zo_UpdateDatactl(id, absId, data_dir_.c_str(), descr.c_str());
    // Any result of 1 or more counts as registered.
    return result >= 1;
}

}  // namespace testing_support
