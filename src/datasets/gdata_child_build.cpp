// Building a child data set from its definition: the copy of the parent (when asked), the
// child's own data id, the pruned product and sub-product directories, the rules applied to
// every table of the tree, and the description line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "datasets/data_dir_text.h"
#include "datasets/gdata_child.h"
#include "datasets/problem_log.h"
#include "datasets/program_signature.h"
#include "datasets/record_walk.h"
#include "dictionary/table_set_ex.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "registry/directories.h"
#include "store/wdbase.h"

namespace {

// Codes of the child log besides Card_Apply's results.
constexpr int kReflectancesNotChecked = -3;  // the reflectances of removed formulas stayed
constexpr int kNotPruned = -4;               // a directory to prune is still there
constexpr int kNotOpened = -5;               // a table of the tree could not be opened
constexpr int kUnusedRule = -6;              // a rule card applied to no table

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string LoweredPath(const Wdbase& db) {
    std::string path = db.Read("PATH", 1, 1);
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

bool IsRuleKey(const std::string& key) {
    for (const char* rule : {Zo_GDataChild::kSelect, Zo_GDataChild::kSelectList, Zo_GDataChild::kDelete,
                             Zo_GDataChild::kDeleteList, Zo_GDataChild::kPrune}) {
        if (platform::EqualsIgnoringCase(key, rule)) return true;
    }
    return false;
}

// Whether any select or delete card names the table (at whatever level).
bool HasRulesFor(const std::vector<std::string>& cards, const std::string& table) {
    return std::any_of(cards.begin(), cards.end(), [&](const std::string& line) {
        const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(line);
        std::string named = card.table;
        named.erase(named.find_last_not_of(' ') + 1);
        return !platform::EqualsIgnoringCase(card.key, Zo_GDataChild::kPrune) && IsRuleKey(card.key) &&
               platform::EqualsIgnoringCase(named, table);
    });
}

// Why a select or delete card that applied to no table did not: the table it names is none of
// the data set's, or that table lies at no level the card's section names.
std::string UnusedRuleReason(const Zo_GDataChild::Card& card) {
    std::string named = card.table;
    named.erase(named.find_last_not_of(' ') + 1);
    if (ZoSpecOfTable(named) < 0) return "no table of a data set is called \"" + named + "\"";
    return "no " + Upper(named) + " table lies at level " + card.section + " of the child";
}

// The product and sub-product ids of a prune card's section ("PPPP0000" or "PPPPSSSS").
bool PruneLevel(const std::string& section, int32_t* product, int32_t* subproduct) {
    if (section.size() != 8 ||
        !std::all_of(section.begin(), section.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *product = std::atoi(section.substr(0, 4).c_str());
    *subproduct = std::atoi(section.substr(4).c_str());
    return *product > 0;
}

// Whether the record on which `db` stands is the only one of its table naming its directory:
// records may share one, and pruning it for one would take the others' tables too.
bool OwnsItsDirectory(Wdbase& db) {
    const int32_t recno = db.RecNo();
    const int32_t id = db.ReadLong("ID");
    const std::string path = LoweredPath(db);
    bool alone = !path.empty();
    for (bool on = db.Top() != 0; on && alone; on = db.Next() != 0)
        alone = db.ReadLong("ID") == id || LoweredPath(db) != path;
    db.Goto(recno);
    return alone;
}

// Stands `db` on the record `id` (record order); false when there is none.
bool StandOn(Wdbase& db, int32_t id) {
    db.SelectIdx(0);
    for (bool on = db.Top() != 0; on; on = db.Next() != 0) {
        if (db.ReadLong("ID") == id) return true;
    }
    return false;
}

// The directory of the record `db` stands on at `level`, when the record has it alone; "" with
// the reason otherwise.
std::string OwnDirectory(CZotableEx& tables, Wdbase& db, int level, std::string* why) {
    std::string target;
    if (!OwnsItsDirectory(db)) {
        *why = "its directory is shared with another record";
    } else if (!tables.LevelToPath(level, target)) {
        *why = "its PATH \"" + db.Read("PATH", 1, 1) + "\" names no directory below the data set";
    }
    return why->empty() ? target : "";
}

// The directory a prune card names in the child data set at `dir`: the one the product's (or
// sub-product's) record names, when no other record shares it; "PROD%04d" ("\SUBP%04d") when
// there is no such record. "" when it must not be pruned, with the reason in `why`.
std::string PruneTarget(CZotableEx& tables, const std::string& dir, int32_t product, int32_t subproduct,
                        std::string* why) {
    char conventional[32];
    std::snprintf(conventional, sizeof conventional, subproduct > 0 ? "PROD%04d\\SUBP%04d" : "PROD%04d",
                  static_cast<int>(product), static_cast<int>(subproduct));
    tables.CloseAll();
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* subprods = tables.Handle(Y_SUBPRODS);
    std::string target = dir + conventional;
    if (tables.Open(products) && StandOn(*products, product)) {
        if (subproduct <= 0) {
            target = OwnDirectory(tables, *products, ZO_LEVEL_PRODUCT, why);
        } else if (tables.Open(subprods) && StandOn(*subprods, subproduct)) {
            target = OwnDirectory(tables, *subprods, ZO_LEVEL_SUBPRODUCT, why);
        }
    }
    tables.CloseAll();
    return target;
}

// Removes the reflectance records (beside the formula table `frm`) whose formula is gone.
bool DropOrphanReflectances(Wdbase& frm) {
    std::unordered_set<int32_t> formulas;
    frm.SelectIdx(0);
    for (bool on = frm.Top() != 0; on; on = frm.Next() != 0) {
        if (!frm.Deleted()) formulas.insert(frm.ReadLong("ID"));
    }
    Wdbase refl;
    refl.SetFiles(ZoGetFileInfo(Y_FRM_REFL));
    refl.SetPath(frm.GetPath().c_str());
    if (!refl.Access(0)) return true;
    if (!refl.Open()) return false;
    bool written = true;
    bool dropped = false;
    for (bool on = refl.Top() != 0; on && written; on = StepOn(refl, &written)) {
        if (refl.Deleted() || formulas.count(refl.ReadLong("FRM_ID")) != 0) continue;
        written = refl.Delete() != 0 && written;
        dropped = true;
    }
    written = refl.Flush() != 0 && written;
    if (written && dropped) written = refl.Pack() != 0;
    return refl.Close() != 0 && written;
}

std::string ApplyProblem(int result, const std::string& card) {
    return result == 0 ? "the filter of the card \"" + card + "\" does not compile: table left as it was"
                       : "the table could not be written";
}

struct BuildRun {
    Zo_GDataChild* child;
    CZotableEx* tables;
    platform::ProgressSink* progress;
    ProblemLog* log;
    std::string descr;
    int total = 1;
    int done = 0;
    bool failed = false;
};

int ApplyRulesToTable(Wdbase* db, void* user, int phase, ZOSPEC spec, int32_t productId,
                      int32_t subproductId) {
    BuildRun& run = *static_cast<BuildRun*>(user);
    // The workstation's own tables are not the child's.
    if (phase == 4) return 0;
    const std::string dir = run.child->ShownBuildPath(db->GetPath());
    const std::string table = Upper(ZoGetFileInfo(spec)->name);
    if (run.progress != nullptr) {
        run.progress->PostText(platform::kProgressPosition, std::min(100, ++run.done * 100 / run.total),
                               run.descr);
        run.progress->Text(dir + db->GetName(0));
    }
    const int32_t formulas = spec == Y_FRM ? db->RecCount() : 0;
    const int result = run.child->Card_Apply(run.tables, db, spec, productId, subproductId, run.progress);
    if (result != ZO_CHILD_DONE) {
        run.log->Failed(table, result, dir, db->GetName(0), {ApplyProblem(result, run.child->FailedCard())});
        run.failed = true;
    } else if (spec == Y_FRM && db->RecCount() < formulas && !DropOrphanReflectances(*db)) {
        run.log->Failed(table, kReflectancesNotChecked, dir, db->GetName(0),
                        {"reflectances of removed formulas could not be removed"});
        run.failed = true;
    }
    db->Close();
    return 1;
}

}  // namespace

void Zo_GDataChild::NoteUnusedRules(ProblemLog& log) {
    for (const std::string& line : cards_) {
        const Card card = SplitCard(line);
        if (!IsRuleKey(card.key) || platform::EqualsIgnoringCase(card.key, kPrune) ||
            applied_rules_.count(line))
            continue;
        const std::string reason = UnusedRuleReason(card);
        unused_rules_.push_back(line + ": " + reason);
        log.Failed(Upper(card.table.substr(0, card.table.find_last_not_of(' ') + 1)), kUnusedRule, dir_to_,
                   "", {"rule applied to no table: " + reason + ": " + line});
    }
}

std::string Zo_GDataChild::ShownBuildPath(const std::string& path) const {
    if (build_dir_.empty() || path.compare(0, build_dir_.size(), build_dir_) != 0) return path;
    return WithSeparatorsOf(dir_to_, dir_to_ + path.substr(build_dir_.size()));
}

int Zo_GDataChild::BuildIn(const std::string& dir, platform::ProgressSink* progress, ProblemLog& log) {
    build_dir_ = dir;
    applied_rules_.clear();
    unused_rules_.clear();
    CZotableEx tables;
    tables.SetDataDir(dir);
    const bool has_rules = std::any_of(
        cards_.begin(), cards_.end(), [](const std::string& line) { return IsRuleKey(SplitCard(line).key); });
    if (has_rules) {
        if (tables.GetParamGdataId(false) == 0) return ZO_CHILD_NO_DATAID;
        Card_Sort();
        // A child with its own id is another data set than its parent; without, it keeps the
        // parent's id, which the copy brought along.
        if (own_id_) {
            if (child_id_.empty()) child_id_ = NewChildId("", tables.GetParamGdataId(false));
            const std::string signature = GetSignature();
            if (!tables.SetParamGdataId(child_id_, signature, false) ||
                !tables.SetParamGdataId(child_id_, signature, true) || tables.GetParamGdataId(false) == 0) {
                tables.CloseAll();
                return ZO_CHILD_NO_DATAID;
            }
        }
        tables.CloseAll();

        bool failed = false;
        for (const std::string& line : cards_) {
            const Card card = SplitCard(line);
            int32_t product = 0, subproduct = 0;
            if (!platform::EqualsIgnoringCase(card.key, kPrune) ||
                !PruneLevel(card.section, &product, &subproduct))
                continue;
            std::string why;
            const std::string target = PruneTarget(tables, tables.GetDataDir(), product, subproduct, &why);
            if (target.empty()) {
                log.Failed(card.section, kNotPruned, ShownBuildPath(tables.GetDataDir()), "",
                           {"not pruned: " + why});
                failed = true;
                continue;
            }
            Zo_PruneDir(target);
            if (platform::FileExists(target)) {
                log.Failed(card.section, kNotPruned, ShownBuildPath(target), "", {"could not be removed"});
                failed = true;
            }
        }

        int32_t dirs = 0, files = 0;
        Zo_ScanDir(dirs, files, tables.GetDataDir(), "*.DBF", true, 0);
        BuildRun run{this, &tables, progress, &log, descr_, std::max(files, 1)};
        tables.Scan(ApplyRulesToTable, &run, false);
        tables.CloseAll();
        for (const std::string& file : tables.ScanUnopened()) {
            if (file.compare(0, tables.GetDataDir().size(), tables.GetDataDir()) != 0) continue;
            const std::string name = Upper(file.substr(file.find_last_of("\\/") + 1));
            const std::string table = name.substr(0, name.size() - 4);  // without ".DBF"
            log.Failed(table, kNotOpened, ShownBuildPath(file.substr(0, file.size() - name.size())), name,
                       {"could not be opened"});
            failed = failed || HasRulesFor(cards_, table);
        }
        NoteUnusedRules(log);
        if (failed || run.failed) return ZO_CHILD_RULES_FAILED;
    }
    const bool described = tables.SetGdataDescr(descr_);
    tables.CloseAll();
    return described ? ZO_CHILD_DONE : ZO_CHILD_FAILED;
}

int Zo_GDataChild::CreateChild(platform::ProgressSink* progress, bool copy) {
    unused_rules_.clear();
    logged_problems_ = 0;
    if (invalid_ || dir_to_.empty()) return ZO_CHILD_FAILED;
    if (progress != nullptr) {
        progress->Post(platform::kProgressPosition, 0, 0);
        progress->Post(platform::kProgressStep, 100, 0);
        progress->Post(platform::kProgressText, 2, 0);
    }
    ProblemLog log(ProblemLog::kChildHeading);
    int result;
    if (copy) {
        std::string child, staging;
        result = CopyBesideChild(progress, log, &child, &staging);
        if (result == ZO_CHILD_DONE) {
            result = BuildIn(staging + "/", progress, log);
            if (result == ZO_CHILD_DONE && !PutCopyInPlace(child, staging)) result = ZO_CHILD_FAILED;
            // A child that does not follow its definition does not replace the former one.
            if (result != ZO_CHILD_DONE) RemoveStagingCopy(staging);
        }
    } else {
        std::string from_host, to_host;
        result = CheckChildDirectory(&from_host, &to_host);
        if (result == ZO_CHILD_DONE && !platform::FileExists(dir_to_ + "PRODUCTS.DBF"))
            result = ZO_CHILD_NOT_DATA_SET;
        if (result == ZO_CHILD_DONE) result = BuildIn(dir_to_, progress, log);
    }
    log.Write(ProblemLog::LogFile(ProblemLog::kChildSuffix));
    logged_problems_ = log.failures().size();
    if (progress != nullptr) {
        progress->Post(platform::kProgressPosition, 100, 0);
        progress->Post(platform::kProgressStep, 100, 0);
        progress->Post(platform::kProgressText, 2, 0);
    }
    return result;
}
