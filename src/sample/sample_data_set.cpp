#include "sample/sample_data_set.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/progress.h"
#include "platform/trace.h"
#include "registry/data_set_registration.h"
#include "registry/datactl_table.h"
#include "registry/directories.h"
#include "registry/exclusive_creation.h"
#include "sample/sample_csv.h"
#include "sample/sample_formulas.h"
#include "store/bulk_mode.h"

namespace sample {
namespace {

int32_t ToLong(const std::string& text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// 0 for a text that is no unsigned 32-bit number.
uint32_t ToDataId(const std::string& text) {
    uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double ToDouble(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool IsInteger(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// The value of `name` in `row`, "" when the source has no such column.
std::string Column(const CsvRow& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

// ".NAME.partial" beside the directory `dir` (a stored path ending in its separator): on the same
// file system, so that renaming it into place is one step.
std::string ScratchDirectory(const std::string& dir) {
    const char separator = dir.back();
    const size_t parent_end = dir.find_last_of("/\\", dir.size() - 2);
    const size_t name_start = parent_end == std::string::npos ? 0 : parent_end + 1;
    return dir.substr(0, name_start) + "." + dir.substr(name_start, dir.size() - 1 - name_start) +
           ".partial" + separator;
}

// The non-empty items of `text` between separators.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> items;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool IsTrue(const std::string& text) {
    return !text.empty() && std::string("TtYy1").find(text[0]) != std::string::npos;
}

// Writes one source value into the field of the same name, as its type wants it: identifiers
// (5-character text fields holding a number) right-aligned, numbers and logicals converted.
bool WriteValue(Wdbase* db, const std::string& name, const std::string& value) {
    const int field = db->FieldNo(name.c_str());
    if (field < 1 || value.empty()) return true;
    switch (db->FieldType(field)) {
        case 'N':
            return db->WriteDouble(field, ToDouble(value)) != 0;
        case 'L':
            return db->WriteString(field, IsTrue(value) ? "T" : "F") != 0;
        case 'C':
            if (db->FieldLen(field) == 5 && IsInteger(value)) return db->WriteLong(field, ToLong(value)) != 0;
            [[fallthrough]];
        default:
            return db->WriteString(field, value.c_str()) != 0;
    }
}

// The tables each directory level of the sample holds. Local tables (the workstation's) and
// the customer formulas are not part of a delivered data set.
bool AtDataLevel(ZOSPEC spec) {
    const int mask = ZoGetFileInfo(spec)->level_mask;
    return (mask & ZO_LEVEL_DATA) && !(mask & ZO_LEVEL_LOCAL) && spec != Y_FRM && spec != Y_FRM_REFL;
}
constexpr ZOSPEC kSubproductTables[] = {Y_MASK, Y_RULER, Y_CYLINDER, Y_APPROACH, Y_FRM, Y_FRM_REFL};

class Writer {
  public:
    Writer(const SampleSources& sources, const SampleOptions& options, platform::ProgressSink* progress,
           SampleSummary* summary, std::string* error)
        : sources_(sources), options_(options), progress_(progress), summary_(summary), error_(error) {}

    bool Run(const std::string& dir);

  private:
    bool Fail(const std::string& why) {
        *error_ = why;
        tables_.CloseAll();
        return false;
    }
    bool Load(const std::string& name, CsvTable* table);
    bool Append(ZOSPEC spec, const CsvRow& row);
    bool AppendRows(ZOSPEC spec, const CsvTable& table, const std::string& product,
                    const std::string& subproduct);
    bool CreateAndOpen(ZOSPEC spec);
    bool ChooseDataId();
    bool WriteTables();
    bool WriteSettings();
    bool WriteProducts();
    bool WriteSubproduct(const CsvRow& product, const CsvRow& subproduct);
    FormulaPlan PlanFor(const CsvRow& product, const CsvRow& subproduct) const;
    bool WriteFormulas(const FormulaPlan& plan);
    bool Register();
    void Progress();

    const SampleSources& sources_;
    const SampleOptions& options_;
    platform::ProgressSink* progress_;
    SampleSummary* summary_;
    std::string* error_;
    CZotableEx tables_;
    CsvTable params_, products_, subprods_, cnts_, bases_, cans_, masks_, rulers_, colours_;
    int subproducts_done_ = 0;
    uint32_t directory_id_ = 0;  // the id DATACTL gave the directory before, 0 when none
    std::string id_comment_;     // the sources' comment on their data id
    std::string write_dir_;      // where the tables are written until the data set is whole
};

bool Writer::Load(const std::string& name, CsvTable* table) {
    auto it = sources_.find(name);
    std::string why;
    if (it == sources_.end()) return Fail("missing source " + name);
    if (!ParseCsv(it->second, table, &why)) return Fail(name + ": " + why);
    return true;
}

bool Writer::Append(ZOSPEC spec, const CsvRow& row) {
    Wdbase* db = tables_.Handle(spec);
    if (!db->AppendBlank()) return false;
    for (const auto& [name, value] : row) {
        if (!WriteValue(db, name, value)) return false;
    }
    return true;
}

// Appends the rows that belong to `product` / `subproduct` ("" = any).
bool Writer::AppendRows(ZOSPEC spec, const CsvTable& table, const std::string& product,
                        const std::string& subproduct) {
    Wdbase* db = tables_.Handle(spec);
    if (!db->IsOpen() && !tables_.Open(db))
        return Fail(std::string("cannot open table ") + ZoGetFileInfo(spec)->name);
    for (const CsvRow& row : table.rows) {
        if (!product.empty() && Column(row, "PRODUCT") != product) continue;
        if (!subproduct.empty() && Column(row, "SUBPRODUCT") != subproduct) continue;
        if (!Append(spec, row))
            return Fail(std::string("cannot write a record of ") + ZoGetFileInfo(spec)->name);
    }
    return true;
}

bool Writer::CreateAndOpen(ZOSPEC spec) {
    if (!tables_.Create(spec) || !tables_.Open(tables_.Handle(spec))) {
        return Fail(std::string("cannot create table ") + ZoGetFileInfo(spec)->name +
                    " from the dictionary " + CZotableEx::DictionaryFileName());
    }
    return true;
}

// A second sample must not take over the registration of the first: the id is the one DATACTL
// gives this very directory (written again after it was emptied), else the sources' own id unless
// given to another data set, else the next free one. An id the caller chose is refused when given
// to another directory.
bool Writer::ChooseDataId() {
    for (const CsvRow& row : params_.rows) {
        if (Column(row, "KEY") == "DATAID") summary_->source_data_id = ToDataId(Column(row, "VALUE"));
    }
    // A data set that is not registered leaves DATACTL alone, and with it everything outside
    // its directory: it claims the id asked for, else the sources' own.
    if (!options_.register_in_datactl) {
        summary_->data_id = options_.data_id != 0 ? options_.data_id : summary_->source_data_id;
        return true;
    }
    directory_id_ = DataIdOfDirectory(summary_->data_dir);
    const std::set<uint32_t> taken = RegisteredDataIds();
    if (options_.data_id != 0) {
        if (taken.count(options_.data_id) != 0 && options_.data_id != directory_id_) {
            return Fail("data id " + std::to_string(options_.data_id) + " is already registered in DATACTL");
        }
        summary_->data_id = options_.data_id;
    } else {
        summary_->data_id = directory_id_ != 0 ? directory_id_ : FreeDataId(taken, summary_->source_data_id);
    }
    return true;
}

bool Writer::WriteSettings() {
    for (const CsvRow& row : params_.rows) {
        if (Column(row, "KEY") == "DATAID") {
            id_comment_ = Column(row, "COMMENT");
        } else if (!tables_.SetParam(Column(row, "KEY"), Column(row, "VALUE"), Column(row, "COMMENT"))) {
            return Fail("cannot write the setting " + Column(row, "KEY"));
        }
    }
    if (!tables_.SetParamGdataId(std::to_string(summary_->data_id), id_comment_, false)) {
        return Fail("cannot write the setting DATAID");
    }
    auto fvers = sources_.find("FVERS.DAT");
    if (fvers == sources_.end()) return Fail("missing source FVERS.DAT");
    std::string line = fvers->second.substr(0, fvers->second.find_first_of("\r\n"));
    if (!tables_.SetGdataDescr(line)) return Fail("cannot write the description file");
    summary_->description = line.size() > 6 ? line.substr(6) : "";
    return true;
}

bool Writer::Run(const std::string& dir) {
    summary_->data_dir = dir;
    if (dir.back() != '/' && dir.back() != '\\') summary_->data_dir += dir[0] == '/' ? '/' : '\\';
    if (options_.formulas_per_subproduct < 0 ||
        options_.formulas_per_subproduct > kMaxFormulasPerSubproduct) {
        return Fail("formulas per sub-product must lie between 0 and " +
                    std::to_string(kMaxFormulasPerSubproduct));
    }
    if (platform::FileExists(summary_->data_dir + "CNTS.DBF")) {
        return Fail(dir + " already holds a data set");
    }
    // The data set is written under a scratch name beside its directory and renamed into place
    // when whole, so an interrupted run leaves no half data set; the rename needs a directory
    // that is missing or empty.
    if (!platform::ListDirectory(summary_->data_dir, "*").empty()) {
        return Fail(dir + " holds other files; the sample goes into a new or empty directory");
    }
    if (!Load("param.csv", &params_) || !ChooseDataId()) return false;
    std::string why;
    if (!platform::MakeDirectories(summary_->data_dir, &why)) {
        return Fail("cannot create the data set's directory: " + why);
    }
    // One writer per directory: a second one would find the first one's tables half made.
    const DirectoryLock writing(platform::HostPathOrEmpty(summary_->data_dir), false);
    if (!writing.Held()) return Fail("another program is writing a data set into " + dir + " at this moment");
    if (platform::FileExists(summary_->data_dir + "CNTS.DBF")) return Fail(dir + " already holds a data set");
    write_dir_ = ScratchDirectory(summary_->data_dir);
    Zo_PruneDir(write_dir_);  // what an interrupted run left
    if (!platform::MakeDirectories(write_dir_, &why)) {
        return Fail("cannot create the scratch directory beside the data set's: " + why);
    }
    const bool written = WriteTables();
    if (!written) {
        tables_.CloseAll();
        Zo_PruneDir(write_dir_);
        return false;
    }
    if (!platform::RenameFile(write_dir_, summary_->data_dir)) {
        Zo_PruneDir(write_dir_);
        return Fail("cannot move the data set into " + dir);
    }
    tables_.SetDataDir(summary_->data_dir);
    return !options_.register_in_datactl || Register();
}

bool Writer::WriteTables() {
    const std::pair<const char*, CsvTable*> tables[] = {
        {"products.csv", &products_}, {"subprods.csv", &subprods_}, {"cnts.csv", &cnts_},
        {"bases.csv", &bases_},       {"cans.csv", &cans_},         {"mask.csv", &masks_},
        {"ruler.csv", &rulers_},      {"colours.csv", &colours_}};
    for (const auto& [name, table] : tables) {
        if (!Load(name, table)) return false;
    }
    CsvTable basesfrm;
    if (!Load("basesfrm.csv", &basesfrm)) return false;

    tables_.SetDataDir(write_dir_);
    // Every data-level table first: an open products table would move the level to the product.
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        if (AtDataLevel(static_cast<ZOSPEC>(spec)) && !tables_.Create(static_cast<ZOSPEC>(spec))) {
            return Fail(std::string("cannot create table ") + ZoGetFileInfo(spec)->name +
                        " from the dictionary " + CZotableEx::DictionaryFileName());
        }
    }
    {
        store::BulkMode bulk;
        if (!AppendRows(Y_CNTS, cnts_, "", "") || !AppendRows(Y_BASES, bases_, "", "") ||
            !AppendRows(Y_BASESFRM, basesfrm, "", "") || !AppendRows(Y_CANS, cans_, "", "") ||
            !AppendRows(Y_PRODUCTS, products_, "", "")) {
            return false;
        }
    }
    tables_.CloseAll();
    summary_->products = static_cast<int>(products_.rows.size());
    summary_->colorants = static_cast<int>(cnts_.rows.size());
    summary_->bases = static_cast<int>(bases_.rows.size());
    summary_->cans = static_cast<int>(cans_.rows.size());

    if (!WriteSettings() || !WriteProducts()) return false;
    tables_.CloseAll();
    if (!tables_.CreateColorKeyDb()) platform::Trace("sample: the colour-key tables were not rebuilt\n");
    tables_.CloseAll();
    return true;
}

bool Writer::WriteProducts() {
    Wdbase* products = tables_.Handle(Y_PRODUCTS);
    Wdbase* subprods = tables_.Handle(Y_SUBPRODS);
    if (!tables_.Open(products)) return Fail("cannot open the products table");
    for (const CsvRow& product : products_.rows) {
        const std::string id = Column(product, "ID");
        if (!tables_.Select(products, ToLong(id)) ||
            !platform::MakeDirectories(write_dir_ + Column(product, "PATH"))) {
            return Fail("cannot prepare the directory of product " + id);
        }
        if (!CreateAndOpen(Y_SUBPRODS) || !AppendRows(Y_SUBPRODS, subprods_, id, "")) return false;
        subprods->Flush();
        for (const CsvRow& subproduct : subprods_.rows) {
            if (Column(subproduct, "PRODUCT") != id) continue;
            if (!tables_.Select(subprods, ToLong(Column(subproduct, "ID"))) ||
                !WriteSubproduct(product, subproduct)) {
                return Fail(error_->empty() ? "cannot write sub-product " + Column(subproduct, "ID")
                                            : *error_);
            }
            ++summary_->subproducts;
        }
        tables_.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
    }
    return true;
}

bool Writer::WriteSubproduct(const CsvRow& product, const CsvRow& subproduct) {
    const std::string product_id = Column(product, "ID"), subproduct_id = Column(subproduct, "ID");
    if (!platform::MakeDirectories(write_dir_ + Column(product, "PATH") + "\\" +
                                   Column(subproduct, "PATH"))) {
        return Fail("cannot create the directory of sub-product " + subproduct_id);
    }
    if (progress_ != nullptr) progress_->Text(Column(product, "DESCR") + " : " + Column(subproduct, "DESCR"));
    for (ZOSPEC spec : kSubproductTables) {
        if (!CreateAndOpen(spec)) return false;
    }
    bool ok;
    {
        store::BulkMode bulk;
        ok = AppendRows(Y_MASK, masks_, product_id, subproduct_id) &&
             AppendRows(Y_RULER, rulers_, product_id, subproduct_id) &&
             WriteFormulas(PlanFor(product, subproduct));
    }
    tables_.CloseAll(ZO_LEVEL_SUBPRODUCT);
    ++subproducts_done_;
    Progress();
    return ok;
}

// What the sub-product's masks allow: the colour families whose colorants are all allowed,
// the allowed bases in the order of the base table with the room their fill leaves, and the
// can the formulas are given for.
FormulaPlan Writer::PlanFor(const CsvRow& product, const CsvRow& subproduct) const {
    const std::string subproduct_id = Column(subproduct, "ID"), subproduct_code = Column(subproduct, "CODE");
    std::map<std::string, std::set<std::string>> allowed;  // mask type -> ids
    for (const CsvRow& row : masks_.rows) {
        if (Column(row, "PRODUCT") == Column(product, "ID") && Column(row, "SUBPRODUCT") == subproduct_id) {
            allowed[Column(row, "TYPE")].insert(Column(row, "PNT_ID"));
        }
    }
    auto allows = [&allowed](const char* type, const std::string& id) {
        auto it = allowed.find(type);
        return it == allowed.end() || it->second.count(id) > 0;
    };

    FormulaPlan plan;
    plan.weight_mode = IsTrue(Column(product, "WEIGHTMODE"));
    plan.seed = options_.seed;
    plan.finish = TextHash(Column(product, "CODE") + "/" + subproduct_code);
    std::set<std::string> usable_codes;
    for (const CsvRow& row : cnts_.rows) {
        SampleColorant c;
        c.id = ToLong(Column(row, "ID"));
        c.code = Column(row, "CODE");
        c.spec_w = ToDouble(Column(row, "SPEC_W"));
        c.loading = ToDouble(Column(row, "LOADING"));
        unsigned rgb = 0;
        const std::string hex = Column(row, "RGB");
        if (hex.size() == 7) std::from_chars(hex.data() + 1, hex.data() + 7, rgb, 16);
        for (int i = 0; i < 3; ++i) c.rgb[i] = static_cast<double>((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
        if (allows("CO", Column(row, "ID"))) usable_codes.insert(c.code);
        plan.colorants.push_back(c);
    }
    for (const CsvRow& row : colours_.rows) {
        ColourFamily family{Column(row, "FAMILY"), Column(row, "CODE"), Column(row, "CARD"),
                            Split(Column(row, "COLORANTS"), ' '), Split(Column(row, "SHADES"), '|')};
        bool usable = !family.codes.empty();
        for (const std::string& code : family.codes) usable = usable && usable_codes.count(code) > 0;
        if (usable) plan.families.push_back(family);
    }
    // The fill is the base's volume in ml per 1000 units of can: of a 1000 ml volume can, or of
    // a 1000 g weight can, which holds the volume of 1000 g of base. The room left for colorant
    // is what the base leaves of that volume.
    for (const CsvRow& row : bases_.rows) {
        if (!allows("BA", Column(row, "ID"))) continue;
        const double fill = ToDouble(Column(row, plan.weight_mode ? "FILL_W" : "FILL_Q"));
        const double spec_w = ToDouble(Column(row, "SPEC_W"));
        const double room = plan.weight_mode && spec_w > 0 ? 1000 * 1000 / spec_w - fill : 1000 - fill;
        plan.bases.push_back({ToLong(Column(row, "ID")), room, ToDouble(Column(row, "WHITE"))});
    }
    // The can of the formulas: an allowed one of the product's kind, a litre or kilo if any.
    for (const CsvRow& row : cans_.rows) {
        if (!allows("CA", Column(row, "ID")) || IsTrue(Column(row, "CAN_WEIGHT")) != plan.weight_mode)
            continue;
        if (plan.can_id == 0 || ToDouble(Column(row, "NOM_Q")) == 1000) {
            plan.can_id = ToLong(Column(row, "ID"));
            plan.can_size = ToDouble(Column(row, "NOM_Q"));
        }
        if (ToDouble(Column(row, "NOM_Q")) == 1000) break;
    }
    return plan;
}

bool Writer::WriteFormulas(const FormulaPlan& plan) {
    FormulaGenerator generator(plan);
    if (!generator.usable()) return options_.formulas_per_subproduct == 0 || Fail("no colour fits the masks");
    Wdbase* frm = tables_.Handle(Y_FRM);
    Wdbase* refl = tables_.Handle(Y_FRM_REFL);
    for (int i = 0; i < options_.formulas_per_subproduct; ++i) {
        SampleFormula f = generator.Make(i);
        bool ok = frm->AppendBlank() && frm->WriteLong("ID", f.id) &&
                  frm->WriteString("KEY1", f.key1.c_str()) && frm->WriteString("KEY2", f.key2.c_str()) &&
                  frm->WriteString("KEY3", f.key3.c_str()) && frm->WriteLong("BASE_ID", f.base_id) &&
                  frm->WriteLong("CAN_ID", f.can_id) && frm->WriteString("FORMULA", f.formula.c_str()) &&
                  refl->AppendBlank() && refl->WriteLong("FRM_ID", f.id);
        static const char* kXyz[] = {"X_02", "Y_02", "Z_02", "X_10", "Y_10", "Z_10"};
        for (int k = 0; ok && k < 6; ++k) ok = frm->WriteDouble(kXyz[k], k < 3 ? f.xyz02[k] : f.xyz10[k - 3]);
        for (int band = 0; ok && band < kReflectanceBands; ++band) {
            char name[8];
            std::snprintf(name, sizeof name, "R_%3d", 400 + 20 * band);
            ok = refl->WriteDouble(name, f.reflectance[band]) != 0;
        }
        if (!ok) return Fail("cannot write formula " + std::to_string(f.id));
        ++summary_->formulas;
    }
    return frm->Flush() && refl->Flush();
}

bool Writer::Register() {
    DataSetRegistration registration;
    registration.path = summary_->data_dir;
    registration.descr = summary_->description;
    registration.absId = tables_.GetParamGdataId(true);
    registration.wantedId = summary_->data_id;
    // An id the caller chose is this one or none. The sources' own id, or the free one chosen
    // before the tables were written, gives way to the next free id when another program
    // registered it meanwhile: the data set then claims the id it gets in its settings.
    registration.wantedOnly = options_.data_id != 0;
    registration.claim = [this](uint32_t id) {
        const bool claimed =
            id == summary_->data_id || tables_.SetParamGdataId(std::to_string(id), id_comment_, false);
        tables_.CloseAll();
        return claimed;
    };
    uint32_t id = 0;
    switch (Zo_RegisterDataSet(registration, &id)) {
        case RegistrationResult::kUpdated:
        case RegistrationResult::kAppended:
            summary_->data_id = id;
            return true;
        case RegistrationResult::kIdTaken:
            return Fail("data id " + std::to_string(id) +
                        " was registered for another data set meanwhile; the data set stays unregistered");
        case RegistrationResult::kNotClaimed:
            return Fail("cannot write data id " + std::to_string(id) +
                        " into the data set's settings; the data set stays unregistered");
        case RegistrationResult::kDirectoryTaken:
        case RegistrationResult::kFailed:
            break;
    }
    return Fail("cannot register the data set in DATACTL");
}

void Writer::Progress() {
    if (progress_ == nullptr || subprods_.rows.empty()) return;
    long percent = static_cast<long>(100 * subproducts_done_ / static_cast<long>(subprods_.rows.size()));
    progress_->Post(platform::kProgressPosition, percent, 0);
}

}  // namespace

bool WriteSampleDataSet(const std::string& dir, const SampleSources& sources, const SampleOptions& options,
                        platform::ProgressSink* progress, SampleSummary* summary, std::string* error) {
    *summary = SampleSummary();
    error->clear();
    if (dir.empty()) {
        *error = "no directory given";
        return false;
    }
    Writer writer(sources, options, progress, summary, error);
    return writer.Run(dir);
}

}  // namespace sample
