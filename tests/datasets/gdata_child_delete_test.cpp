// Rules by record: the cards that remove a record of the parent from a child, read from a
// parent data set of real tables, and the filters they hold run on those tables.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datasets/cnt_function.h"
#include "datasets/gdata_child.h"
#include "dictionary/table_set_ex.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kParent = "C:\\GDATA\\PARENT\\";
constexpr const char* kChild = "C:\\GDATA\\CHILD\\";
// A colorant code that, pasted between double quotes, would end its literal and add an .OR. of
// its own: (CODE="X").OR.("1"="1").
constexpr const char* kQuotingCode = "X\").OR.(\"1\"=\"1";

// A card line composed independently of the code under test.
std::string Line(const char* section, const char* table, const char* key, const std::string& value) {
    // The head is fixed-width: section padded or cut to 8 columns, table to 8, two blank spare
    // columns, then the key to 9, so 27 characters, which fit in 64. The value follows unpadded,
    // so Delete("00000000", "CNTS", f) gives "00000000CNTS      DELETE  =" followed by f.
    char head[64];
    std::snprintf(head, sizeof head, "%-8.8s%-8.8s%-2.2s%-9.9s", section, table, "", key);
    return head + value;
}
std::string Delete(const char* section, const char* table, const std::string& filter) {
    // The key "DELETE  =" is the one the tests below compare against SplitCard's key to tell
    // filter cards from others.
    return Line(section, table, "DELETE  =", filter);
}
// A prune card has a blank table and an empty value; only its section names the directory.
std::string Prune(const char* section) { return Line(section, "", "PRUNE   .", ""); }

// The dictionary's structure of a table, so that the parent's tables are the real ones.
std::vector<testing_support::FieldDef> DictionaryFields(ZOSPEC spec) {
    // The CZotableEx object only serves to read the dictionary. If CreateDictionaryItem fails, the
    // list comes back empty and the table gets no fields.
    CZotableEx tables;
    std::vector<testing_support::FieldDef> fields;
    if (!tables.CreateDictionaryItem(spec)) return fields;
    // The dictionary's field array ends at the first entry whose name is empty.
    for (const WDBASE_FIELD* f = tables.GetDictionaryItem(spec).target; f->name[0] != '\0'; ++f)
        fields.push_back({f->name, f->type, f->length, f->decimals});
    return fields;
}

// The level a card's section stands for; every level is tried at product 1, sub-product 1.
void LevelOf(const std::string& section, int32_t* product, int32_t* subproduct) {
    // A "********" section is tried at product 1, sub-product 1. Any other section gives its first
    // four digits as the product and its next four as the sub-product: "00010002" gives 1 and 2,
    // and "00000000" gives 0 and 0.
    if (section == "********") {
        *product = *subproduct = 1;
        return;
    }
    *product = std::atoi(section.substr(0, 4).c_str());
    *subproduct = std::atoi(section.substr(4, 4).c_str());
}

// The record numbers of the table (at the card's level) that pass the card's filter, colorant
// macros expanded; {-1} when the filter does not compile against the table.
std::vector<int32_t> Passing(const std::string& card, ZOSPEC spec) {
    // Failures return negative markers, so callers can tell them apart from record numbers, which
    // are positive: -2 if a macro cannot be expanded, -3 if the level cannot be aligned, -4 if the
    // table does not open, and -1 if the filter does not compile.
    const Zo_GDataChild::Card columns = Zo_GDataChild::SplitCard(card);
    int32_t product = 0, subproduct = 0;
    LevelOf(columns.section, &product, &subproduct);
    std::string filter = columns.value;
    // Macros are expanded with no lookup, the same way the macro tests expand them.
    if (!Zo_GDataChild::ExpandCntFunctionMacros(filter, nullptr, nullptr)) return {-2};
    CZotableEx tables;
    std::vector<int32_t> passing;
    if (!tables.AlignTable(kParent, product, subproduct)) return {-3};
    Wdbase* db = tables.Handle(spec);
    if (!tables.Open(db)) return {-4};
    auto compiled = db->StringToPtr(filter.c_str());
    if (!compiled) {
        passing = {-1};
    } else {
        db->SelectIdx(0);
        db->SpecialFilterInit(compiled);
        // The walk collects the record number of every record the filter lets through. It stops
        // when Next fails or the end is reached. A result below includes deleted substrate record
        // 4, so deleted records are not skipped here.
        for (int ok = db->Top(); ok && !db->Eof(); ok = db->Next()) passing.push_back(db->RecNo());
        // The filter is taken down before the tables are closed.
        db->SpecialFilterQuit();
    }
    tables.CloseAll();
    return passing;
}

// The record number of record `id` of `spec` as the level selects it.
int32_t SelectedRecord(ZOSPEC spec, int32_t id, int32_t product, int32_t subproduct) {
    CZotableEx tables;
    if (!tables.AlignTable(kParent, product, subproduct)) return -1;
    Wdbase* db = tables.Handle(spec);
    // Select runs only if Open succeeded. The result is -1 when the table does not open or no
    // record with that id exists at the level.
    const int32_t recno = tables.Open(db) && tables.Select(db, id) ? db->RecNo() : -1;
    tables.CloseAll();
    return recno;
}

// The table a card names.
ZOSPEC SpecOfCard(const std::string& card) {
    // The table column comes back padded. Trailing blanks are trimmed so it can be compared with
    // MakeDatabase's name; for an all-blank column, npos + 1 is 0 and the whole string is erased.
    std::string table = Zo_GDataChild::SplitCard(card).table;
    table.erase(table.find_last_not_of(' ') + 1);
    // Every spec below Y_N_MAX is tried in turn, and the first one whose database name matches
    // wins.
    for (int spec = 0; spec < Y_N_MAX; ++spec) {
        if (Zo_GDataChild::MakeDatabase(static_cast<ZOSPEC>(spec)) == table) return static_cast<ZOSPEC>(spec);
    }
    // The failure is non-fatal; Y_PRODUCTS is returned only so the caller can keep going.
    ADD_FAILURE() << "no table " << table;
    return Y_PRODUCTS;
}

// The parent: products 1 "Interior" (sub-products 1, 2) and 2 "Facade" (sub-product 1);
// colorants, bases and cans with records of their own for some products; substrates, base
// formulas and the colour-data tables; formulas, masks and rulers of product 1, sub-product 1.
class GDataChildDeleteTest : public ::testing::Test {
  protected:
    // The parent must be fully written before child_.Init reads it. The colorant function is
    // registered before any filter holding CX is compiled.
    void SetUp() override {
        testing_support::DatasetBuilder data(kParent);
        // Each table takes its fields from the dictionary, so a row that leaves out a field still
        // has that column.
        auto table = [&data](ZOSPEC spec) -> testing_support::TableBuilder& {
            return data.Table(spec).Fields(DictionaryFields(spec));
        };
        auto subTable = [&data](ZOSPEC spec, const char* prod,
                                const char* subp) -> testing_support::TableBuilder& {
            // With no sub-product path the table is the product's own; otherwise it belongs to
            // that sub-product of the product.
            return (subp ? data.SubProductTable(spec, prod, subp) : data.ProductTable(spec, prod))
                .Fields(DictionaryFields(spec));
        };
        table(Y_PARAM).Row({{"KEY", "DATAID"}, {"VALUE", "3010000101"}});
        table(Y_PRODUCTS)
            .Row({{"ID", 1}, {"CODE", "INT"}, {"DESCR", "Interior"}, {"PATH", "P1"}})
            .Row({{"ID", 2}, {"CODE", "FAC"}, {"DESCR", "Facade"}, {"PATH", "P2"}});
        subTable(Y_SUBPRODS, "P1", nullptr)
            .Row({{"ID", 1}, {"CODE", "MATT"}, {"DESCR", "Matt"}, {"PATH", "S1"}})
            .Row({{"ID", 2}, {"CODE", "SILK"}, {"DESCR", "Silk"}, {"PATH", "S2"}});
        subTable(Y_SUBPRODS, "P2", nullptr)
            .Row({{"ID", 1}, {"CODE", "SMOOTH"}, {"DESCR", "Smooth"}, {"PATH", "S1"}});
        // Id 3 appears twice: BK is general, and BKF belongs to product 2 only. BKF has no FTYPE,
        // so its card reads FTYPE=" ". Id 2 shares its description and type with id 5, so only the
        // code tells them apart. The texts of ids 6 and 7 cannot be put into a filter literal.
        table(Y_CNTS)
            .Row({{"ID", 1}, {"CODE", "WH"}, {"DESCR", "White"}, {"FTYPE", "C"}})
            .Row({{"ID", 2}, {"CODE", kQuotingCode}, {"DESCR", "Oxide red"}, {"FTYPE", "C"}})
            .Row({{"ID", 3}, {"CODE", "BK"}, {"DESCR", "Black"}, {"FTYPE", "C"}})
            .Row({{"ID", 3}, {"CODE", "BKF"}, {"DESCR", "Black facade"}, {"PROD_KEY", 2}})
            .Row({{"ID", 5}, {"CODE", "OX"}, {"DESCR", "Oxide red"}, {"FTYPE", "C"}})
            .Row({{"ID", 6}, {"CODE", "a\"b'c]"}, {"DESCR", "Unquotable"}, {"FTYPE", "C"}})
            .Row({{"ID", 7}, {"CODE", "LB"}, {"DESCR", "Two\nlines"}, {"FTYPE", "C"}});
        // Base id 2 also has a record B2S that belongs to product 1, sub-product 2.
        table(Y_BASES)
            .Row({{"ID", 1}, {"CODE", "B1"}, {"DESCR", "White base"}})
            .Row({{"ID", 2}, {"CODE", "B2"}, {"DESCR", "Deep base"}})
            .Row({{"ID", 2}, {"CODE", "B2S"}, {"DESCR", "Deep for silk"}, {"PROD_KEY", 1}, {"SUBP_KEY", 2}});
        // A formula lists colorant and amount pairs. Base 1's general formula holds colorants 1
        // and 3; product 2's own formula holds only colorant 5.
        table(Y_BASESFRM)
            .Row({{"ID", 1}, {"FORMULA", "1,0.5,3,0.25"}})
            .Row({{"ID", 1}, {"FORMULA", "5,1"}, {"PROD_KEY", 2}});
        // The deleted row takes record number 3, so PAPER (id 3) is record 4. This is why base 1's
        // substrate card passes records 1, 3 and 4.
        table(Y_SUBSTRATE)
            .Row({{"ID", 1}, {"CODE", "WOOD"}, {"BASE_ID", 1}})
            .Row({{"ID", 2}, {"CODE", "METAL"}, {"BASE_ID", 2}})
            .DeletedRow({{"ID", 4}, {"CODE", "GONE"}, {"BASE_ID", 1}})
            .Row({{"ID", 3}, {"CODE", "PAPER"}, {"BASE_ID", 1}});
        // Can 2 exists for product 2 only.
        table(Y_CANS).Row({{"ID", 1}, {"DESCR", "1 L"}}).Row({{"ID", 2}, {"DESCR", "5 L"}, {"PROD_KEY", 2}});
        // The colour-data tables are created empty, with only their dictionary fields.
        for (ZOSPEC spec : {Y_CNT_BLND, Y_CNT_KS, Y_CNT_FF, Y_CNT_HUE, Y_BAS_BLND, Y_BAS_KS, Y_BAS_FF,
                            Y_BAS_HUE, Y_SINGLE_BLND, Y_SINGLE_KS})
            table(spec);
        // Both formulas are in can 1. Formula 1 uses base 1 and colorant 1; formula 2 uses base 2
        // and colorant 3.
        subTable(Y_FRM, "P1", "S1")
            .Row({{"ID", 1},
                  {"KEY1", "RAL"},
                  {"KEY2", "9010"},
                  {"COMMENT", "pure white"},
                  {"BASE_ID", 1},
                  {"CAN_ID", 1},
                  {"FORMULA", "1,0.5"}})
            .Row({{"ID", 2},
                  {"KEY1", "RAL"},
                  {"KEY2", "9010B"},
                  {"BASE_ID", 2},
                  {"CAN_ID", 1},
                  {"FORMULA", "3,1"}});
        // Product 2 keeps one formula table for all its sub-products.
        subTable(Y_FRM, "P2", nullptr)
            .Row({{"ID", 1}, {"KEY1", "NCS"}, {"KEY2", "S 0500-N"}, {"FORMULA", "1,2"}});
        // The colorant 1 mask is record 1 and the base 1 mask is record 2; the taken cases below
        // depend on these numbers.
        subTable(Y_MASK, "P1", "S1")
            .Row({{"TYPE", "CO"}, {"PNT_ID", 1}})
            .Row({{"TYPE", "BA"}, {"PNT_ID", 1}});
        subTable(Y_RULER, "P1", "S1").Row({{"ID", 1}, {"RTYPE", "CO"}, {"PTR_ID", 1}});
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(data.Write());
        RegisterCntFunction();
        ASSERT_TRUE(child_.Init(kParent, kChild, "1.00  Child", false));
    }

    testing_support::ScopedWorkstation ws_;
    // Members are built in declaration order, so ZO_APPDIR and the workstation are in place before
    // child_ is constructed. child_ is destroyed before either of them.
    testing_support::ScopedEnv appdir_{"ZO_APPDIR", std::string(ZO_SOURCE_DIR) + "/data/"};
    Zo_GDataChild child_;
};

// A case gives the record (spec and id) at a level, where 0 means no product or sub-product, and
// the cards MakeDeleteCard is expected to append for it, in order.
struct CardCase {
    const char* name;
    ZOSPEC spec;
    int32_t id, product, subproduct;
    Lines cards;
};

// The per-product tables in the order their cards come.
const char* const kPerProduct[] = {"BASES",    "BASESFRM", "BAS_BLND", "BAS_KS",   "BAS_FF",  "CNTS",
                                   "CNT_BLND", "CNT_KS",   "CNT_FF",   "SINGLEKS", "SINGLEBL"};

// Builds one top-level DELETE card per table in kPerProduct, each with the same filter, in the
// order the product and sub-product cases expect.
Lines PerProductCards(const std::string& filter) {
    Lines cards;
    for (const char* table : kPerProduct) cards.push_back(Delete("00000000", table, filter));
    return cards;
}

// head is taken by value, so the caller's list is not changed.
Lines Join(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const std::vector<CardCase>& CardCases() {
    // The cases are built once, on the first call. Each record's own card comes first. A product
    // or sub-product adds a prune of its directory and then the per-product cards. Colorant, base
    // and can cards for formulas, masks and rulers use the "********" section. A colorant's code
    // that holds double quotes goes between single quotes. A formula's section names the table it
    // lives in: "00010001" for product 1, sub-product 1, and "00020000" for the one table product
    // 2 shares.
    static const std::vector<CardCase> cases = {
        {"product", Y_PRODUCTS, 1, 0, 0,
         Join({Delete("00000000", "PRODUCTS", "(VAL(ID)=1).AND.(CODE=\"INT\").AND.(DESCR=\"Interior\")"),
               Prune("00010000")},
              PerProductCards("(VAL(PROD_KEY)=1)"))},
        {"sub-product", Y_SUBPRODS, 2, 1, 0,
         Join({Delete("00010000", "SUBPRODS", "(VAL(ID)=2).AND.(CODE=\"SILK\").AND.(DESCR=\"Silk\")"),
               Prune("00010002")},
              PerProductCards("(VAL(PROD_KEY)=1).AND.(VAL(SUBP_KEY)=2)"))},
        {"colorant",
         Y_CNTS,
         1,
         1,
         1,
         {Delete("00000000", "CNTS", "(VAL(ID)=1).AND.(CODE=\"WH\").AND.(DESCR=\"White\").AND.(FTYPE=\"C\")"),
          Delete("********", "FRM", "@CNT_F00001@"),
          Delete("********", "MASK", "(TYPE=\"CO\").AND.(VAL(PNT_ID)=1)"),
          Delete("********", "RULER", "(RTYPE=\"CO\").AND.(VAL(PTR_ID)=1)"),
          Delete("00000000", "CNT_BLND", "(VAL(ID)=1)"), Delete("00000000", "CNT_KS", "(VAL(ID)=1)"),
          Delete("00000000", "SINGLEBL", "(VAL(ID)=1)"), Delete("00000000", "SINGLEKS", "(VAL(ID)=1)"),
          Delete("00000000", "CNT_FF", "(VAL(ID)=1)"), Delete("00000000", "CNT_HUE", "(VAL(ID)=1)"),
          Delete("00000000", "BASESFRM", "@CNT_F00001@")}},
        {"colorant of one product, blank type",
         Y_CNTS,
         3,
         2,
         1,
         {Delete("00000000", "CNTS",
                 "(VAL(ID)=3).AND.(CODE=\"BKF\").AND.(DESCR=\"Black facade\").AND.(FTYPE=\" \")"
                 ".AND.(VAL(PROD_KEY)=2)"),
          Delete("********", "FRM", "@CNT_F00003@"),
          Delete("********", "MASK", "(TYPE=\"CO\").AND.(VAL(PNT_ID)=3)"),
          Delete("********", "RULER", "(RTYPE=\"CO\").AND.(VAL(PTR_ID)=3)"),
          Delete("00000000", "CNT_BLND", "(VAL(ID)=3).AND.(VAL(PROD_KEY)=2)"),
          Delete("00000000", "CNT_KS", "(VAL(ID)=3).AND.(VAL(PROD_KEY)=2)"),
          Delete("00000000", "SINGLEBL", "(VAL(ID)=3).AND.(VAL(PROD_KEY)=2)"),
          Delete("00000000", "SINGLEKS", "(VAL(ID)=3).AND.(VAL(PROD_KEY)=2)"),
          Delete("00000000", "CNT_FF", "(VAL(ID)=3).AND.(VAL(PROD_KEY)=2)"),
          Delete("00000000", "CNT_HUE", "(VAL(ID)=3).AND.(VAL(PROD_KEY)=2)"),
          Delete("00000000", "BASESFRM", "@CNT_F00003@.AND.(VAL(PROD_KEY)=2)")}},
        {"colorant whose code holds quotes",
         Y_CNTS,
         2,
         1,
         1,
         {Delete("00000000", "CNTS",
                 "(VAL(ID)=2).AND.(CODE='X\").OR.(\"1\"=\"1').AND.(DESCR=\"Oxide red\").AND.(FTYPE=\"C\")"),
          Delete("********", "FRM", "@CNT_F00002@"),
          Delete("********", "MASK", "(TYPE=\"CO\").AND.(VAL(PNT_ID)=2)"),
          Delete("********", "RULER", "(RTYPE=\"CO\").AND.(VAL(PTR_ID)=2)"),
          Delete("00000000", "CNT_BLND", "(VAL(ID)=2)"), Delete("00000000", "CNT_KS", "(VAL(ID)=2)"),
          Delete("00000000", "SINGLEBL", "(VAL(ID)=2)"), Delete("00000000", "SINGLEKS", "(VAL(ID)=2)"),
          Delete("00000000", "CNT_FF", "(VAL(ID)=2)"), Delete("00000000", "CNT_HUE", "(VAL(ID)=2)"),
          Delete("00000000", "BASESFRM", "@CNT_F00002@")}},
        {"base",
         Y_BASES,
         1,
         1,
         1,
         {Delete("00000000", "BASES", "(VAL(ID)=1).AND.(CODE=\"B1\").AND.(DESCR=\"White base\")"),
          Delete("********", "FRM", "(VAL(BASE_ID)=1)"),
          Delete("********", "MASK", "(TYPE=\"BA\").AND.(VAL(PNT_ID)=1)"),
          Delete("********", "RULER", "(RTYPE=\"BA\").AND.(VAL(PTR_ID)=1)"),
          Delete("00000000", "BASESFRM", "(VAL(ID)=1)"), Delete("00000000", "BAS_BLND", "(VAL(ID)=1)"),
          Delete("00000000", "BAS_KS", "(VAL(ID)=1)"), Delete("00000000", "BAS_FF", "(VAL(ID)=1)"),
          Delete("00000000", "BAS_HUE", "(VAL(ID)=1)"), Delete("00000000", "SUBSTR", "(VAL(BASE_ID)=1)"),
          // substrates 1 and 3; the deleted record of substrate 4 is none of them
          Delete("00000000", "SINGLEBL", "(VAL(SUBSTR_ID)=1)"),
          Delete("00000000", "SINGLEKS", "(VAL(SUBSTR_ID)=1)"),
          Delete("00000000", "SINGLEBL", "(VAL(SUBSTR_ID)=3)"),
          Delete("00000000", "SINGLEKS", "(VAL(SUBSTR_ID)=3)")}},
        {"base of one sub-product",
         Y_BASES,
         2,
         1,
         2,
         {Delete("00000000", "BASES",
                 "(VAL(ID)=2).AND.(CODE=\"B2S\").AND.(DESCR=\"Deep for silk\").AND.(VAL(PROD_KEY)=1)"
                 ".AND.(VAL(SUBP_KEY)=2)"),
          Delete("********", "FRM", "(VAL(BASE_ID)=2)"),
          Delete("********", "MASK", "(TYPE=\"BA\").AND.(VAL(PNT_ID)=2)"),
          Delete("********", "RULER", "(RTYPE=\"BA\").AND.(VAL(PTR_ID)=2)"),
          Delete("00000000", "BASESFRM", "(VAL(ID)=2).AND.(VAL(PROD_KEY)=1).AND.(VAL(SUBP_KEY)=2)"),
          Delete("00000000", "BAS_BLND", "(VAL(ID)=2).AND.(VAL(PROD_KEY)=1).AND.(VAL(SUBP_KEY)=2)"),
          Delete("00000000", "BAS_KS", "(VAL(ID)=2).AND.(VAL(PROD_KEY)=1).AND.(VAL(SUBP_KEY)=2)"),
          Delete("00000000", "BAS_FF", "(VAL(ID)=2).AND.(VAL(PROD_KEY)=1).AND.(VAL(SUBP_KEY)=2)"),
          Delete("00000000", "BAS_HUE", "(VAL(ID)=2).AND.(VAL(PROD_KEY)=1).AND.(VAL(SUBP_KEY)=2)"),
          Delete("00000000", "SUBSTR", "(VAL(BASE_ID)=2)"),
          Delete("00000000", "SINGLEBL", "(VAL(SUBSTR_ID)=2)"),
          Delete("00000000", "SINGLEKS", "(VAL(SUBSTR_ID)=2)")}},
        {"can of one product",
         Y_CANS,
         2,
         2,
         1,
         {Delete("00000000", "CANS", "(VAL(ID)=2).AND.(DESCR=\"5 L\").AND.(VAL(PROD_KEY)=2)"),
          Delete("********", "FRM", "(VAL(CAN_ID)=2)"),
          Delete("********", "MASK", "(TYPE=\"CA\").AND.(VAL(PNT_ID)=2)")}},
        {"formula",
         Y_FRM,
         1,
         1,
         1,
         {Delete("00010001", "FRM",
                 "(VAL(ID)=1).AND.(KEY1=\"RAL\").AND.(KEY2=\"9010\").AND.(KEY3=\"\").AND.(COMMENT=\"pure "
                 "white\")")}},
        {"formula of a product's table",
         Y_FRM,
         1,
         2,
         1,
         {Delete(
             "00020000", "FRM",
             "(VAL(ID)=1).AND.(KEY1=\"NCS\").AND.(KEY2=\"S 0500-N\").AND.(KEY3=\"\").AND.(COMMENT=\"\")")}},
    };
    return cases;
}

TEST_F(GDataChildDeleteTest, MakesTheCardsOfEachKindOfRecord) {
    for (const CardCase& c : CardCases()) {
        SCOPED_TRACE(c.name);
        // The leading "kept" line shows that MakeDeleteCard appends to the list and leaves what is
        // already there.
        Lines cards = {"kept"};
        ASSERT_TRUE(child_.MakeDeleteCard(cards, c.id, c.spec, c.product, c.subproduct));
        EXPECT_EQ(cards, Join({"kept"}, c.cards));
    }
}

TEST_F(GDataChildDeleteTest, EveryFilterCompilesAndTheOwnCardTakesItsRecordOnly) {
    for (const CardCase& c : CardCases()) {
        SCOPED_TRACE(c.name);
        Lines made;
        ASSERT_TRUE(child_.MakeDeleteCard(made, c.id, c.spec, c.product, c.subproduct));
        for (const std::string& card : made) {
            // Prune cards carry no filter, so they are skipped.
            if (Zo_GDataChild::SplitCard(card).key != "DELETE  =") continue;
            SCOPED_TRACE(card);
            const std::vector<int32_t> passing = Passing(card, SpecOfCard(card));
            // A filter may pass no records at all, but it must compile and the table must open,
            // which rules out every negative marker.
            EXPECT_TRUE(passing.empty() || passing.front() > 0) << passing.front();
        }
        // The record's own card holds for the record as the level selects it, and no other.
        const int32_t recno = SelectedRecord(c.spec, c.id, c.product, c.subproduct);
        // The own card is the first card made, and it must pass exactly the one record the level
        // selects.
        EXPECT_EQ(Passing(made.front(), c.spec), std::vector<int32_t>{recno});
    }
}

TEST_F(GDataChildDeleteTest, TheCardsTakeWhatHangsOnTheRecord) {
    struct Taken {
        const char* what;
        ZOSPEC spec;
        int32_t id;
        size_t card;  // in the record's cards
        std::vector<int32_t> records;
    };
    // Each entry is a card index among the record's cards at product 1, sub-product 1, and the
    // records it passes. For colorant 1, index 10 is BASESFRM "@CNT_F00001@", which passes record
    // 1 ("1,0.5,3,0.25"). For colorant 5 the same card passes record 2, product 2's "5,1". For
    // base 1, index 9 is SUBSTR.
    const Taken taken[] = {
        {"formulas holding colorant 1", Y_CNTS, 1, 1, {1}},
        {"colorant 1's mask", Y_CNTS, 1, 2, {1}},
        {"colorant 1's ruler", Y_CNTS, 1, 3, {1}},
        {"base formulas holding colorant 1", Y_CNTS, 1, 10, {1}},
        {"base formulas holding colorant 5", Y_CNTS, 5, 10, {2}},
        {"formulas on base 1", Y_BASES, 1, 1, {1}},
        {"base 1's mask", Y_BASES, 1, 2, {2}},
        {"base 1's substrates (and a deleted one)", Y_BASES, 1, 9, {1, 3, 4}},
        {"formulas in can 1", Y_CANS, 1, 1, {1, 2}},
    };
    for (const Taken& t : taken) {
        SCOPED_TRACE(t.what);
        Lines cards;
        ASSERT_TRUE(child_.MakeDeleteCard(cards, t.id, t.spec, 1, 1));
        // Checks the index is in range before the card is read.
        ASSERT_LT(t.card, cards.size());
        EXPECT_EQ(Passing(cards[t.card], SpecOfCard(cards[t.card])), t.records) << cards[t.card];
    }
}

TEST_F(GDataChildDeleteTest, AQuoteInACodeCannotWidenTheFilter) {
    Lines cards;
    // Level 0/0 asks for the general colorant record with id 2.
    ASSERT_TRUE(child_.MakeDeleteCard(cards, 2, Y_CNTS, 0, 0));
    // Colorant 5 shares the description and type: the code alone tells them apart.
    EXPECT_EQ(Passing(cards.front(), Y_CNTS), (std::vector<int32_t>{2}));
    // The same code pasted between double quotes would take colorant 5 as well.
    const std::string pasted = Line("00000000", "CNTS", "DELETE  =",
                                    std::string("(VAL(ID)=2).AND.(CODE=\"") + kQuotingCode +
                                        "\").AND.(DESCR=\"Oxide red\").AND.(FTYPE=\"C\")");
    // In the pasted form, the literal closes after X and "1"="1" holds for every record, so
    // colorant 5 gets through as well.
    EXPECT_EQ(Passing(pasted, Y_CNTS), (std::vector<int32_t>{2, 5}));
}

TEST_F(GDataChildDeleteTest, ARecordThatNoFilterCanNameGetsNoCards) {
    struct Refused {
        const char* name;
        ZOSPEC spec;
        int32_t id, product, subproduct;
    };
    // Each case is refused without side effects: no cards are made, none are added, and the record
    // is not reported deleted. Because nothing is ever added, GetCards stays empty across the
    // whole loop.
    const Refused refused[] = {
        {"code holding every closing mark", Y_CNTS, 6, 0, 0},
        {"description holding a line break", Y_CNTS, 7, 0, 0},
        {"no such record", Y_CNTS, 99, 0, 0},
        {"no such level", Y_CNTS, 1, 9, 0},
        {"sub-product without its product", Y_SUBPRODS, 1, 0, 0},
        {"table without cards", Y_SUBSTRATE, 1, 0, 0},
        {"local table", Y_CUS, 1, 0, 0},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        Lines cards = {"kept"};
        EXPECT_FALSE(child_.MakeDeleteCard(cards, r.id, r.spec, r.product, r.subproduct));
        EXPECT_EQ(cards, Lines{"kept"});
        EXPECT_FALSE(child_.DeleteRecord(r.id, r.spec, r.product, r.subproduct));
        EXPECT_FALSE(child_.IsRecordDeleted(r.id, r.spec, r.product, r.subproduct));
        EXPECT_TRUE(child_.GetCards().empty());
    }
}

TEST_F(GDataChildDeleteTest, DeletingAddsOnlyTheMissingCards) {
    Lines base;
    ASSERT_TRUE(child_.MakeDeleteCard(base, 1, Y_BASES, 1, 1));
    // One of the base's cards is there already, written in other case.
    std::string present = base[1];
    for (char& ch : present) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const Zo_GDataChild::Card columns = Zo_GDataChild::SplitCard(present);
    child_.Card_Fill(columns.section.c_str(), columns.table.c_str(), columns.spare.c_str(),
                     columns.key.c_str(), columns.value.c_str());
    int position = -1;
    // The lowercase copy is added to the child before any delete.
    ASSERT_TRUE(child_.Card_Set(true, true, true, true, true, position));

    // The record's own card base[0] is still missing, so the record does not count as deleted yet.
    EXPECT_FALSE(child_.IsRecordDeleted(1, Y_BASES, 1, 1));
    ASSERT_TRUE(child_.DeleteRecord(1, Y_BASES, 1, 1));
    // Missing cards go after the ones already there. The lowercase card counts as present, so its
    // uppercase form is not added again.
    Lines expected = {present, base[0]};
    expected.insert(expected.end(), base.begin() + 2, base.end());
    EXPECT_EQ(child_.GetCards(), expected);
    EXPECT_TRUE(child_.IsRecordDeleted(1, Y_BASES, 1, 1));

    // Again: nothing is missing, nothing is added.
    EXPECT_TRUE(child_.DeleteRecord(1, Y_BASES, 1, 1));
    EXPECT_EQ(child_.GetCards(), expected);

    // The can shares the formula and mask tables but not its filters: its cards all go in.
    EXPECT_FALSE(child_.IsRecordDeleted(1, Y_CANS, 1, 1));
    ASSERT_TRUE(child_.DeleteRecord(1, Y_CANS, 1, 1));
    // The can case makes three cards, and none of them matches the base's cards, so all three are
    // added.
    EXPECT_EQ(child_.GetCards().size(), expected.size() + 3);
    EXPECT_TRUE(child_.IsRecordDeleted(1, Y_CANS, 1, 1));
    // Can 2 at product 2, sub-product 1 has no own card, so it is not deleted.
    EXPECT_FALSE(child_.IsRecordDeleted(2, Y_CANS, 2, 1));
}

TEST_F(GDataChildDeleteTest, OnlyTheOwnCardSaysARecordIsDeleted) {
    Lines cards;
    ASSERT_TRUE(child_.MakeDeleteCard(cards, 2, Y_SUBPRODS, 1, 0));
    // Every card but the sub-product's own: its directory is pruned, yet the record stays.
    for (size_t i = 1; i < cards.size(); ++i) {
        const Zo_GDataChild::Card columns = Zo_GDataChild::SplitCard(cards[i]);
        child_.Card_Fill(columns.section.c_str(), columns.table.c_str(), columns.spare.c_str(),
                         columns.key.c_str(), columns.value.c_str());
        int position = -1;
        ASSERT_TRUE(child_.Card_Set(true, true, true, true, true, position));
    }
    EXPECT_FALSE(child_.IsRecordDeleted(2, Y_SUBPRODS, 1, 0));
    ASSERT_TRUE(child_.DeleteRecord(2, Y_SUBPRODS, 1, 0));
    // Only the missing own card is added, so the count becomes exactly the made count.
    EXPECT_EQ(child_.GetCards().size(), cards.size());
    EXPECT_TRUE(child_.IsRecordDeleted(2, Y_SUBPRODS, 1, 0));
    // The same id under the other product is another sub-product.
    EXPECT_FALSE(child_.IsRecordDeleted(1, Y_SUBPRODS, 2, 0));
}

TEST_F(GDataChildDeleteTest, AChildWithoutAParentHasNoRules) {
    // invalid is never initialised; dummy is initialised in dummy mode. Neither has a parent.
    Zo_GDataChild invalid;
    Zo_GDataChild dummy;
    dummy.InitInDummyMode();
    for (Zo_GDataChild* child : {&invalid, &dummy}) {
        Lines cards;
        EXPECT_FALSE(child->MakeDeleteCard(cards, 1, Y_CNTS, 0, 0));
        EXPECT_TRUE(cards.empty());
        EXPECT_FALSE(child->DeleteRecord(1, Y_CNTS, 0, 0));
        EXPECT_FALSE(child->IsRecordDeleted(1, Y_CNTS, 0, 0));
        EXPECT_TRUE(child->GetCards().empty());
        EXPECT_FALSE(child->IsBaseLinkedToBaseComponent({1, 3}, 1, 0, 0));
    }
}

TEST_F(GDataChildDeleteTest, ABaseIsLinkedToTheColorantsOfItsFormula) {
    struct Link {
        std::vector<uint32_t> components;
        int32_t base, product, subproduct;
        bool linked;
    };
    // The formula in effect decides. Product 2's own "5,1" replaces base 1's general formula
    // there, so {5} is linked at 2/1 but {1, 3} is not, while at 1/1 it is the other way round. At
    // 0/0, {9, 1} is linked through colorant 1 alone. Base 2 has no formula, and base 9 does not
    // exist.
    const Link links[] = {
        {{3}, 1, 1, 1, true},      // "1,0.5,3,0.25"
        {{9, 1}, 1, 0, 0, true},   //
        {{5}, 1, 1, 1, false},     //
        {{5}, 1, 2, 1, true},      // product 2's own formula "5,1"
        {{1, 3}, 1, 2, 1, false},  //
        {{1, 3}, 2, 1, 1, false},  // a base without formula
        {{1, 3}, 9, 1, 1, false},  // no such base
        {{}, 1, 1, 1, false},      // no components
    };
    for (const Link& l : links) {
        SCOPED_TRACE(testing::Message() << "base " << l.base << " at " << l.product << "/" << l.subproduct);
        EXPECT_EQ(child_.IsBaseLinkedToBaseComponent(l.components, l.base, l.product, l.subproduct),
                  l.linked);
    }
}

}  // namespace
