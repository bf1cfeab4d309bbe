// Which cards remove which record. The record's own card names it by its id and the texts it
// carries (so that a rule kept for a later copy of the parent does not take another record that
// got the id meanwhile); the other cards take what hangs on the record by id. A record meant for
// one product or sub-product only (PROD_KEY, SUBP_KEY set) takes with it the per-product records
// of that level only.
#include "datasets/child_delete_cards.h"

#include <algorithm>

#include "datasets/child_record_filter.h"
#include "datasets/gdata_child.h"
#include "dictionary/table_set_ex.h"
#include "tables/borrowed_table.h"

namespace {

const std::string kDataSetLevel = Zo_GDataChild::MakeSezione(0, 0);
const std::string kEveryLevel = Zo_GDataChild::MakeSezione(-2, -2);

// The tables whose records may be meant for one product or sub-product.
constexpr ZOSPEC kPerProductTables[] = {Y_BASES,    Y_BASESFRM, Y_BAS_BLND, Y_BAS_KS,    Y_BAS_FF,     Y_CNTS,
                                        Y_CNT_BLND, Y_CNT_KS,   Y_CNT_FF,   Y_SINGLE_KS, Y_SINGLE_BLND};
// A colorant's and a base's colour data, by the colorant's or base's id.
constexpr ZOSPEC kColorantData[] = {Y_CNT_BLND, Y_CNT_KS, Y_SINGLE_BLND, Y_SINGLE_KS, Y_CNT_FF, Y_CNT_HUE};
constexpr ZOSPEC kBaseData[] = {Y_BASESFRM, Y_BAS_BLND, Y_BAS_KS, Y_BAS_FF, Y_BAS_HUE};
// The mask and ruler kinds of colorants, bases and cans.
constexpr const char* kColorantKind = "CO";
constexpr const char* kBaseKind = "BA";
constexpr const char* kCanKind = "CA";

// The cards of one record; a filter that cannot be written spoils them all, so that a record is
// never half removed.
class CardList {
  public:
    void Delete(const std::string& section, ZOSPEC table, const ChildRecordFilter& filter) {
        std::string text;
        if (!filter.Get(&text)) {
            ok_ = false;
            return;
        }
        Zo_GDataChild::Card_Make(cards_, section.c_str(), Zo_GDataChild::MakeDatabase(table).c_str(), "",
                                 Zo_GDataChild::kDelete, text.c_str());
    }
    void Prune(const std::string& section) {
        Zo_GDataChild::Card_Make(cards_, section.c_str(), "", "", Zo_GDataChild::kPrune, "");
    }
    bool MoveTo(std::vector<std::string>& cards) {
        if (!ok_) return false;
        cards.insert(cards.end(), cards_.begin(), cards_.end());
        return true;
    }

  private:
    std::vector<std::string> cards_;
    bool ok_ = true;
};

// The record of `spec` as the parent's table set selected it, and where its table lies.
struct ParentRecord {
    CZotableEx& tables;
    ZOSPEC spec;
    const Wdbase& db;
    int32_t id;

    // The section of the level the record's table was opened at.
    std::string Section() const {
        int32_t product = 0, subproduct = 0;
        tables.GetLevelIDs(&product, &subproduct);
        switch (tables.GetCurLevel(&db)) {
            case ZO_LEVEL_PRODUCT:
                return Zo_GDataChild::MakeSezione(product, 0);
            case ZO_LEVEL_SUBPRODUCT:
                return Zo_GDataChild::MakeSezione(product, subproduct);
            default:
                return kDataSetLevel;
        }
    }
    int32_t ProdKey() const { return db.ReadLong("PROD_KEY"); }
    int32_t SubpKey() const { return db.ReadLong("SUBP_KEY"); }
    // The record's PROD_KEY and SUBP_KEY parts, when it has them set.
    ChildRecordFilter& WithKeys(ChildRecordFilter& filter) const {
        return filter.NumberWhenSet("PROD_KEY", ProdKey()).NumberWhenSet("SUBP_KEY", SubpKey());
    }
    ChildRecordFilter IdWithKeys() const {
        ChildRecordFilter filter;
        filter.Number("ID", id);
        return WithKeys(filter);
    }
};

ChildRecordFilter MaskOrRuler(const char* typeField, const char* kind, const char* idField, int32_t id) {
    ChildRecordFilter filter;
    filter.Text(typeField, kind).Number(idField, id);
    return filter;
}

// The records whose formula holds the colorant; no part (an unusable filter) for an id that the
// colorant-function macro cannot carry.
ChildRecordFilter FormulaHoldsColorant(int32_t cntId) {
    ChildRecordFilter filter;
    std::string macro;
    if (Zo_GDataChild::MakeCntFunctionMacro(macro, cntId, CntFunctionKind::kUses)) filter.Part(macro);
    return filter;
}

void ProductOrSubproductCards(const ParentRecord& record, CardList& cards) {
    const bool subproduct = record.spec == Y_SUBPRODS;
    int32_t product = record.id;
    ChildRecordFilter owned;
    if (subproduct) {
        record.tables.GetLevelIDs(&product, nullptr);
        owned.Number("PROD_KEY", product).Number("SUBP_KEY", record.id);
    } else {
        owned.Number("PROD_KEY", product);
    }
    ChildRecordFilter own;
    own.Number("ID", record.id).FieldText(record.db, "CODE").FieldText(record.db, "DESCR");
    cards.Delete(record.Section(), record.spec, own);
    cards.Prune(Zo_GDataChild::MakeSezione(product, subproduct ? record.id : 0));
    for (ZOSPEC table : kPerProductTables) cards.Delete(kDataSetLevel, table, owned);
}

void ColorantCards(const ParentRecord& record, CardList& cards) {
    ChildRecordFilter own;
    own.Number("ID", record.id)
        .FieldText(record.db, "CODE")
        .FieldText(record.db, "DESCR")
        .FieldChar(record.db, "FTYPE");
    cards.Delete(record.Section(), Y_CNTS, record.WithKeys(own));
    cards.Delete(kEveryLevel, Y_FRM, FormulaHoldsColorant(record.id));
    cards.Delete(kEveryLevel, Y_MASK, MaskOrRuler("TYPE", kColorantKind, "PNT_ID", record.id));
    cards.Delete(kEveryLevel, Y_RULER, MaskOrRuler("RTYPE", kColorantKind, "PTR_ID", record.id));
    for (ZOSPEC table : kColorantData) cards.Delete(kDataSetLevel, table, record.IdWithKeys());
    ChildRecordFilter baseFormulas = FormulaHoldsColorant(record.id);
    cards.Delete(kDataSetLevel, Y_BASESFRM, record.WithKeys(baseFormulas));
}

// The ids of the base's substrates, in record order, each once.
std::vector<int32_t> SubstratesOf(CZotableEx& tables, int32_t baseId) {
    std::vector<int32_t> ids;
    BorrowedTable substrates(tables, tables.Handle(Y_SUBSTRATE));
    if (!substrates) return ids;
    substrates->SelectIdx(0);
    for (int ok = substrates->Top(); ok && !substrates->Eof(); ok = substrates->Next()) {
        if (substrates->Deleted() || substrates->ReadLong("BASE_ID") != baseId) continue;
        const int32_t id = substrates->ReadLong("ID");
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

void BaseCards(const ParentRecord& record, CardList& cards) {
    ChildRecordFilter own;
    own.Number("ID", record.id).FieldText(record.db, "CODE").FieldText(record.db, "DESCR");
    cards.Delete(record.Section(), Y_BASES, record.WithKeys(own));
    cards.Delete(kEveryLevel, Y_FRM, ChildRecordFilter().Number("BASE_ID", record.id));
    cards.Delete(kEveryLevel, Y_MASK, MaskOrRuler("TYPE", kBaseKind, "PNT_ID", record.id));
    cards.Delete(kEveryLevel, Y_RULER, MaskOrRuler("RTYPE", kBaseKind, "PTR_ID", record.id));
    for (ZOSPEC table : kBaseData) cards.Delete(kDataSetLevel, table, record.IdWithKeys());
    cards.Delete(kDataSetLevel, Y_SUBSTRATE, ChildRecordFilter().Number("BASE_ID", record.id));
    for (int32_t substrate : SubstratesOf(record.tables, record.id)) {
        for (ZOSPEC table : {Y_SINGLE_BLND, Y_SINGLE_KS}) {
            cards.Delete(kDataSetLevel, table, ChildRecordFilter().Number("SUBSTR_ID", substrate));
        }
    }
}

void CanCards(const ParentRecord& record, CardList& cards) {
    ChildRecordFilter own;
    own.Number("ID", record.id).FieldText(record.db, "DESCR");
    cards.Delete(record.Section(), Y_CANS, record.WithKeys(own));
    cards.Delete(kEveryLevel, Y_FRM, ChildRecordFilter().Number("CAN_ID", record.id));
    cards.Delete(kEveryLevel, Y_MASK, MaskOrRuler("TYPE", kCanKind, "PNT_ID", record.id));
}

void FormulaCards(const ParentRecord& record, CardList& cards) {
    ChildRecordFilter own;
    own.Number("ID", record.id);
    for (const char* field : {"KEY1", "KEY2", "KEY3", "COMMENT"}) own.FieldText(record.db, field);
    cards.Delete(record.Section(), Y_FRM, own);
}

using CardMaker = void (*)(const ParentRecord&, CardList&);

CardMaker MakerOf(ZOSPEC spec) {
    switch (spec) {
        case Y_PRODUCTS:
        case Y_SUBPRODS:
            return ProductOrSubproductCards;
        case Y_CNTS:
            return ColorantCards;
        case Y_BASES:
            return BaseCards;
        case Y_CANS:
            return CanCards;
        case Y_FRM:
            return FormulaCards;
        default:
            return nullptr;
    }
}

}  // namespace

bool MakeChildDeleteCards(const std::string& parentDir, ZOSPEC spec, int32_t recordId, int32_t productId,
                          int32_t subproductId, std::vector<std::string>& cards) {
    const CardMaker maker = MakerOf(spec);
    if (maker == nullptr || parentDir.empty()) return false;
    // Products lie at the data set's level and sub-products at their product's, whatever level
    // the caller stands at.
    if (spec == Y_PRODUCTS) productId = 0;
    if (spec == Y_SUBPRODS && productId <= 0) return false;
    if (spec == Y_PRODUCTS || spec == Y_SUBPRODS) subproductId = 0;

    CZotableEx parent;
    CardList made;
    bool found = false;
    if (parent.AlignTable(parentDir, productId, subproductId)) {
        BorrowedTable table(parent, parent.Handle(spec));
        found = table && parent.Select(table.get(), recordId);
        if (found) maker(ParentRecord{parent, spec, *table.get(), recordId}, made);
    }
    parent.CloseAll();
    return found && made.MoveTo(cards);
}
