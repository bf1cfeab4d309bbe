// Applying a child's rules to one of its tables: records passing a select filter stay (when
// one select filter matched anything), records passing a delete filter go, and the table is
// packed when anything went.
//
// Every filter of the table is compiled before the first record changes: a filter that does
// not compile leaves the table as it was, rather than applied with a rule missing (without its
// select filter, the others would delete the records it was meant to keep).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datasets/cnt_function.h"
#include "datasets/gdata_child.h"
#include "datasets/record_walk.h"
#include "dictionary/table_set_ex.h"
#include "platform/ascii_case.h"
#include "store/bulk_mode.h"
#include "store/wdbase.h"

namespace {

constexpr const char* kEveryLevel = "********";

struct Rule {
    std::string card;
    bool select = false;
    std::string filter;
    std::shared_ptr<const store::Expression> compiled;
};

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The rule cards of the level and table, in card order; other keys are not rules. The cards
// found are added to `applied`.
std::vector<Rule> RulesOf(const std::vector<std::string>& cards, const std::string& section,
                          const std::string& table, std::set<std::string>* applied) {
    std::vector<Rule> rules;
    for (const std::string& line : cards) {
        const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(line);
        if (!platform::EqualsIgnoringCase(card.section, section) && card.section != kEveryLevel) continue;
        if (!platform::EqualsIgnoringCase(TrimmedRight(card.table), table)) continue;
        const bool select = platform::EqualsIgnoringCase(card.key, Zo_GDataChild::kSelect) ||
                            platform::EqualsIgnoringCase(card.key, Zo_GDataChild::kSelectList);
        const bool remove = platform::EqualsIgnoringCase(card.key, Zo_GDataChild::kDelete) ||
                            platform::EqualsIgnoringCase(card.key, Zo_GDataChild::kDeleteList);
        if (!select && !remove) continue;
        rules.push_back({line, select, card.value, nullptr});
        applied->insert(line);
    }
    return rules;
}

}  // namespace

int Zo_GDataChild::Card_Apply(CZotableEx* tables, Wdbase* db, ZOSPEC spec, int32_t productId,
                              int32_t subproductId, platform::ProgressSink* progress) {
    if (invalid_ || tables == nullptr || db == nullptr || !db->IsOpen() || spec < 0 || spec >= Y_N_MAX)
        return -1;
    const std::string section = MakeSezione(productId, subproductId);
    const std::string table = MakeDatabase(spec);
    if (section.empty() || table.empty()) return -1;
    std::vector<Rule> rules = RulesOf(cards_, section, table, &applied_rules_);

    RegisterCntFunction();
    failed_card_.clear();
    for (Rule& rule : rules) {
        std::string filter = rule.filter;
        if (ExpandCntFunctionMacros(filter, nullptr, nullptr))
            rule.compiled = db->StringToPtr(filter.c_str());
        if (rule.compiled == nullptr) {
            failed_card_ = rule.card;
            return 0;
        }
    }

    bool selected_any = false;
    bool deleted_any = false;
    bool written = true;
    {
        store::BulkMode bulk;
        db->SelectIdx(0);
        db->UnselectAll();
        int number = 0;
        for (const Rule& rule : rules) {
            if (progress != nullptr) progress->PostText(platform::kProgressStep, ++number, table);
            db->SpecialFilterInit(rule.compiled);
            for (bool on = db->Top() != 0; on && written; on = StepOn(*db, &written)) {
                if (rule.select) {
                    // A record the parent had deleted stays deleted: a select keeps, it never revives.
                    if (!db->Deleted()) selected_any = db->Select() != 0 || selected_any;
                    continue;
                }
                db->Unselect();
                if (!db->Deleted()) {
                    written = db->Delete() != 0 && written;
                    deleted_any = true;
                }
            }
            db->SpecialFilterQuit();
        }
        // A select filter that matched nothing leaves the table as it is.
        if (selected_any && written) {
            for (bool on = db->Top() != 0; on && written; on = StepOn(*db, &written)) {
                if (db->Selected() || db->Deleted()) continue;
                written = db->Delete() != 0 && written;
                deleted_any = true;
            }
        }
        db->UnselectAll();
    }
    written = db->Flush() != 0 && written;
    if (written && deleted_any) written = db->Pack() != 0;
    return written ? 1 : -2;
}
