// The leftover inventory on disk: its tables, storing and reading formulas with their batches,
// navigation, changing and erasing batches, and structure upgrades.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "inventory/inventory_fixture.h"
#include "inventory/inventory_tables.h"
#include "output/hformula_fields.h"

namespace {

using inventory_test::Batch;
using inventory_test::Contents;
using inventory_test::Formula;
using inventory_test::InventoryTest;
using inventory_test::kInv;
using inventory_test::Stored;
using output_test::RecordsByName;

// Batches opens INVENT with no index, so the rows come back in physical record order. A new Wdbase
// on each call reads what is on disk at that moment.
class StorageManagerTest : public InventoryTest {
  protected:
    // The INVENT records by name, in record order.
    static std::vector<std::map<std::string, std::string>> Batches() {
        Wdbase db;
        db.SetFiles(kInv, "INVENT", 0, nullptr, nullptr);
        return RecordsByName(db);
    }
};

// Trailing spaces are trimmed from the path. Opening creates the two tables and three indexes, two
// of them for INVENT. An empty inventory has size 0, Begin and End both fail, and IsEof holds.
TEST_F(StorageManagerTest, OpeningCreatesBothTablesWithTheirIndexes) {
    CZo_StorageManager inventory(std::string(kInv) + "   ");
    EXPECT_EQ(inventory.GetInventoryPath(), kInv);
    for (const char* file : {"INVENT.DBF", "INVENT.NTX", "FRMIDINV.NTX", "FRMINV.DBF", "FRMINV.NTX"})
        EXPECT_TRUE(std::filesystem::exists(ws_.Host(std::string(kInv) + file))) << file;
    EXPECT_EQ(inventory.GetSize(), 0);
    EXPECT_FALSE(inventory.Begin());
    EXPECT_FALSE(inventory.End());
    EXPECT_TRUE(inventory.IsEof());

    // FRMINV has the archive's layout, INVENT its own.
    Wdbase frminv;
    frminv.SetFiles(kInv, "FRMINV", 0, nullptr, nullptr);
    ASSERT_TRUE(frminv.Open());
    EXPECT_EQ(frminv.FieldCount(), ArchiveFields().size());
    Wdbase invent;
    invent.SetFiles(kInv, "INVENT", 0, nullptr, nullptr);
    ASSERT_TRUE(invent.Open());
    EXPECT_EQ(invent.FieldCount(), InventoryFields().size());
    EXPECT_EQ(invent.FieldLen("COMMENT"), 128);
}

// LocalFile gives the host path of a file in the directory that a manager without a path uses.
TEST_F(StorageManagerTest, WithoutAPathTheInventoryIsInTheLocalDirectory) {
    CZo_StorageManager inventory;
    EXPECT_TRUE(std::filesystem::exists(LocalFile("INVENT.DBF")));
    EXPECT_TRUE(std::filesystem::exists(LocalFile("FRMINV.DBF")));
}

// A missing directory is never created. DBInit fails and InsertFormula returns 0. The same manager
// can then be pointed at an existing directory with SetInventoryPath.
TEST_F(StorageManagerTest, AMissingDirectoryLeavesTheTablesClosed) {
    CZo_StorageManager inventory("C:\\NOWHERE\\INV");
    EXPECT_FALSE(inventory.DBInit());
    EXPECT_FALSE(inventory.Begin());
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {Batch("A", 1.0)});
    EXPECT_EQ(inventory.InsertFormula(f, true), 0);
    EXPECT_FALSE(std::filesystem::exists(ws_.Host("C:\\NOWHERE")));
    EXPECT_TRUE(inventory.SetInventoryPath(kInv));
}

// Numbers are stored right-aligned: ids are 5 characters wide, and CUR_Q is 11 wide with two
// decimals. Dates are stored as YYYYMMDD taken straight from the tm fields, which hold a full year
// and a month counted from 1, so 2024/3/15 becomes "20240315". InsertFormula writes the new ids
// back into f. The second "Leftover" gets the suffix " 1", index 2, id 2 and barcode "2".
TEST_F(StorageManagerTest, AStoredFormulaReadsBackWithItsBatches) {
    CZo_StorageManager inventory(kInv);
    CZo_Batch first = Batch("Leftover", 2.25, "Shelf 1");
    first.SetLocationY("Row 2");
    first.SetLocationZ("Box 3");
    first.SetQuality("good");
    first.SetComment("slightly thick");
    first.SetWeightMode(true);
    std::tm prod{};
    prod.tm_year = 2024;
    prod.tm_mon = 3;
    prod.tm_mday = 15;
    first.SetProdDate(prod);
    std::tm exp = prod;
    exp.tm_year = 2026;
    first.SetExpDate(exp);
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {first, Batch("Leftover", 0.5)});

    EXPECT_EQ(inventory.InsertFormula(f, false), 1);
    EXPECT_EQ(f.GetFrmInvID(), 1);
    CZo_Batch stored;
    ASSERT_TRUE(f.GetBatch(stored, 1));
    EXPECT_EQ(stored.GetBatchAbsID(), 2);
    EXPECT_EQ(stored.GetFrmBarCode(), "2") << "the batch's row";

    const auto rows = Batches();
    ASSERT_EQ(rows.size(), 2u);
    const std::pair<const char*, const char*> expected[] = {
        {"ID", "    1"},         {"BATCH_INDX", "    1"},    {"FRM_ID", "    1"},
        {"DATAID", "1"},         {"BATCH_NAME", "Leftover"}, {"CUR_Q", "       2.25"},
        {"WEIGHTMODE", "T"},     {"LOCATION_X", "Shelf 1"},  {"LOCATION_Y", "Row 2"},
        {"LOCATION_Z", "Box 3"}, {"QUALITY", "good"},        {"COMMENT", "slightly thick"},
        {"BARCODE", "1"},        {"DATA_IN", "20240315"},    {"DATA_OUT", "20260315"},
    };
    for (const auto& [field, value] : expected) EXPECT_EQ(rows[0].at(field), value) << field;
    EXPECT_EQ(rows[1].at("BATCH_NAME"), "Leftover 1");
    EXPECT_EQ(rows[1].at("BATCH_INDX"), "    2");

    // A new manager reads it back.
    CZo_StorageManager again(kInv);
    ASSERT_TRUE(again.Begin());
    CZo_FormulaInv back;
    ASSERT_TRUE(again.GetCurrentFormula(back, true));
    EXPECT_EQ(back.GetFrmInvID(), 1);
    std::string text, key1, key2, key3, comment;
    double refQty = 0;
    back.Formula().GetFrm(&text, &refQty);
    EXPECT_EQ(text, "1,2.5,3,1.25");
    EXPECT_EQ(refQty, 4000.0);
    back.Formula().ClrTok(&key1, &key2, &key3, &comment);
    EXPECT_EQ(key1 + "|" + key2 + "|" + key3 + "|" + comment, "RED|K2|K3|note");
    EXPECT_EQ(back.Formula().GetDataId(nullptr), 1u);
    Zo_BaseAndCan bc;
    back.Formula().GetBaseAndCan(bc);
    EXPECT_EQ(bc.BasId, 2);
    EXPECT_EQ(bc.CanId, 3);
    EXPECT_EQ(bc.Nom_Q, 4000.0);

    ASSERT_EQ(back.GetNumberOfBatches(), 2);
    CZo_Batch read;
    ASSERT_TRUE(back.GetBatchByIndex(read, 1));
    EXPECT_EQ(read.GetBatchAbsID(), 1);
    EXPECT_EQ(read.GetBatchName(), "Leftover");
    EXPECT_EQ(read.GetQuantity(), 2.25);
    EXPECT_TRUE(read.GetWeightMode());
    EXPECT_EQ(read.GetComment(), "slightly thick") << "the comment is kept";
    EXPECT_EQ(read.GetLocationZ(), "Box 3");
    EXPECT_EQ(read.GetFrmBarCode(), "1");
    const std::tm date = read.GetProdDate();
    EXPECT_EQ(date.tm_mday, 15);
    EXPECT_EQ(date.tm_mon, 3);
    EXPECT_EQ(date.tm_year, 2024);
    EXPECT_EQ(read.GetExpDate().tm_year, 2026);
    ASSERT_TRUE(back.GetBatchByIndex(read, 2));
    EXPECT_EQ(read.GetBatchName(), "Leftover 1");
}

// FRMINV names a formula's data set by its absolute id: read back, the formula is of the registered
// data set counting as that id, whose colorants give its batches their weight factor.
TEST_F(StorageManagerTest, AFormulaOfADataSetWithAnAbsoluteIdReadsBackInThatDataSet) {
    // The first number is the data set's absolute id, under which the formula is stored and read
    // back. The factor is weight over volume: 4803.925 / 3603.75 ≈ 1.333035.
    WriteDataSet("C:\\GDATA\\02\\", 3014567800u, 1234567890u);
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {Batch("A", 1.0)});
    f.Formula().SetDataId(3014567800u, nullptr);
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);

    ASSERT_TRUE(inventory.Begin());
    CZo_FormulaInv back;
    ASSERT_TRUE(inventory.GetCurrentFormula(back, true));
    EXPECT_EQ(back.Formula().GetDataId(nullptr), 3014567800u);
    CZo_Batch batch;
    ASSERT_TRUE(back.GetBatchByIndex(batch, 1));
    // Colorants 1 and 3 (specific weights 1.5 and 1.1) over 3600 of base 2 (1.333) in can 3.
    const double volume = 2.5 + 1.25 + 3600.0;
    const double weight = 2.5 * 1.5 + 1.25 * 1.1 + 3600.0 * 1.333;
    EXPECT_NEAR(batch.GetToWeightConversionFactor(), weight / volume, 1e-6);
}

// Of the three batches, "untouched" has its modified flag cleared, and "invalid" requires a
// quantity while holding 0. Only "kept" passes both filters and is written.
TEST_F(StorageManagerTest, OnlyModifiedValidBatchesAreStored) {
    CZo_StorageManager inventory(kInv);
    CZo_Batch invalid = Batch("no quantity", 0.0);
    invalid.RequireQuantity(true);
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {Batch("kept", 1.0), Batch("untouched", 1.0), invalid});
    CZo_Batch untouched;
    ASSERT_TRUE(f.GetBatch(untouched, 1));
    untouched.SetIsModify(false);
    ASSERT_TRUE(f.SetBatch(untouched, 1));
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);
    EXPECT_EQ(Contents(), "1: kept;");
}

// A duplicate returns -1, leaves the formula's id at 0 and writes no batch. A formula that differs
// only in the note part of its keys counts as a different formula. Passing true stores even a
// duplicate, here as id 3.
TEST_F(StorageManagerTest, ADuplicateFormulaIsRefusedUnlessAllowed) {
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {Batch("A", 1.0)});
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);
    CZo_FormulaInv same = Formula("RED|K2|K3|note", {Batch("B", 1.0)});
    EXPECT_EQ(inventory.InsertFormula(same, false), -1);
    EXPECT_EQ(same.GetFrmInvID(), 0);
    EXPECT_EQ(Contents(), "1: A;");
    EXPECT_EQ(Stored("INVENT").size(), 1u) << "nothing of the duplicate is stored";

    CZo_FormulaInv other = Formula("RED|K2|K3|other note", {Batch("C", 1.0)});
    EXPECT_EQ(inventory.InsertFormula(other, false), 2);
    EXPECT_EQ(inventory.InsertFormula(same, true), 3);
    EXPECT_EQ(Contents(), "1: A;2: C;3: B;");
}

// currentKey reads without batches and gives "-" when there is no current formula. End followed by
// GoNext moves past the last formula into Eof, and there GetCurrentFormula fails.
TEST_F(StorageManagerTest, NavigationWalksTheFormulasInIdOrder) {
    CZo_StorageManager inventory(kInv);
    for (const char* keys : {"A|||", "B|||", "C|||"}) {
        CZo_FormulaInv f = Formula(keys, {Batch("x", 1.0)});
        ASSERT_GT(inventory.InsertFormula(f, false), 0);
    }
    EXPECT_EQ(inventory.GetSize(), 3);
    auto currentKey = [&] {
        CZo_FormulaInv f;
        std::string key;
        return inventory.GetCurrentFormula(f, false) &&
                       f.Formula().ClrTok(&key, nullptr, nullptr, nullptr) >= 0
                   ? key
                   : std::string("-");
    };
    ASSERT_TRUE(inventory.Begin());
    EXPECT_EQ(currentKey(), "A");
    EXPECT_FALSE(inventory.GoBack()) << "at the start";
    ASSERT_TRUE(inventory.GoNext());
    EXPECT_EQ(currentKey(), "B");
    ASSERT_TRUE(inventory.End());
    EXPECT_EQ(currentKey(), "C");
    ASSERT_TRUE(inventory.GoBack());
    EXPECT_EQ(currentKey(), "B");
    ASSERT_TRUE(inventory.End());
    EXPECT_FALSE(inventory.GoNext()) << "past the end";
    EXPECT_TRUE(inventory.IsEof());
    EXPECT_EQ(currentKey(), "-") << "nothing to read at the end";
}

// UpdateFormulaBatch takes the formula, a batch index, an erase flag and an append flag. A rewrite
// keeps the record's ID, and CUR_Q shows 1.5 with two decimals. An unknown index fails. An erase
// removes the batch from f as well and packs INVENT, so no record marked deleted is left. Erasing
// the same index a second time fails.
TEST_F(StorageManagerTest, ABatchIsRewrittenAppendedAndErased) {
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {Batch("A", 1.0), Batch("B", 2.0)});
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);

    CZo_Batch b;
    ASSERT_TRUE(f.GetBatchByIndex(b, 2));
    b.SetQuantity(1.5);
    b.SetQuality("used");
    ASSERT_TRUE(f.SetBatchByIndex(b, 2));
    EXPECT_TRUE(inventory.UpdateFormulaBatch(f, 2, false, false));
    EXPECT_EQ(Batches().at(1).at("CUR_Q"), "       1.50");
    EXPECT_EQ(Batches().at(1).at("QUALITY"), "used");
    EXPECT_EQ(Batches().at(1).at("ID"), "    2") << "its id stays";

    f.InsertBatch(Batch("C", 3.0));
    EXPECT_TRUE(inventory.UpdateFormulaBatch(f, 3, false, true));
    EXPECT_EQ(Contents(), "1: A B C;");
    EXPECT_FALSE(inventory.UpdateFormulaBatch(f, 9, false, false)) << "no such batch";

    EXPECT_TRUE(inventory.UpdateFormulaBatch(f, 1, true, false));
    EXPECT_EQ(f.GetNumberOfBatches(), 2);
    EXPECT_EQ(Contents(), "1: B C;");
    EXPECT_EQ(Stored("INVENT").size(), 2u) << "packed";
    EXPECT_FALSE(inventory.UpdateFormulaBatch(f, 1, true, false)) << "already gone";
}

// A barcode is given once: erasures and the packs after them change none, and a new batch never
// gets the barcode of one erased, not even when the counter beside INVENT is lost.
TEST_F(StorageManagerTest, BatchBarcodesNeverChangeAndAreNeverGivenAgain) {
    // After A and C are erased, D gets barcode 4, not the freed 3. Once INVBCODE.DAT is deleted, E
    // gets 5, one past the 4 that INVENT holds. InsertBatch returns D's position, and GetBatch
    // turns that into the index the update needs.
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv f = Formula("RED|K2|K3|note", {Batch("A", 1.0), Batch("B", 2.0), Batch("C", 3.0)});
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);
    auto barcodes = [] {
        std::map<std::string, std::string> byName;
        for (const auto& row : Batches()) byName[row.at("BATCH_NAME")] = row.at("BARCODE");
        return byName;
    };
    using Barcodes = std::map<std::string, std::string>;
    EXPECT_EQ(barcodes(), (Barcodes{{"A", "1"}, {"B", "2"}, {"C", "3"}}));

    ASSERT_TRUE(inventory.UpdateFormulaBatch(f, 1, true, false));  // A, the first record, goes
    ASSERT_TRUE(inventory.UpdateFormulaBatch(f, 3, true, false));  // and C, the highest barcode
    EXPECT_EQ(barcodes(), (Barcodes{{"B", "2"}})) << "packed, and B keeps its barcode";
    CZo_Batch d;
    ASSERT_TRUE(f.GetBatch(d, static_cast<unsigned>(f.InsertBatch(Batch("D", 4.0)))));
    ASSERT_TRUE(inventory.UpdateFormulaBatch(f, d.GetBatchIndex(), false, true));
    ASSERT_TRUE(f.GetBatchByIndex(d, d.GetBatchIndex()));
    EXPECT_EQ(d.GetFrmBarCode(), "4");

    std::filesystem::remove(ws_.Host(std::string(kInv) + "INVBCODE.DAT"));
    CZo_FormulaInv g = Formula("BLUE|||", {Batch("E", 1.0)});
    ASSERT_EQ(inventory.InsertFormula(g, false), 2);
    EXPECT_EQ(barcodes(), (Barcodes{{"B", "2"}, {"D", "4"}, {"E", "5"}}))
        << "past every barcode INVENT holds";

    // Read back, a batch carries its barcode.
    CZo_StorageManager again(kInv);
    ASSERT_TRUE(again.Begin());
    CZo_FormulaInv back;
    ASSERT_TRUE(again.GetCurrentFormula(back, true));
    CZo_Batch b;
    ASSERT_TRUE(back.GetBatchByIndex(b, 2));
    EXPECT_EQ(b.GetBatchName(), "B");
    EXPECT_EQ(b.GetFrmBarCode(), "2");
}

// Erasing the only batch empties f and removes formula 2 from FRMINV, while formula 1 stays.
TEST_F(StorageManagerTest, ErasingTheLastBatchRemovesTheFormula) {
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv keep = Formula("A|||", {Batch("a", 1.0)});
    CZo_FormulaInv f = Formula("B|||", {Batch("b", 1.0)});
    ASSERT_EQ(inventory.InsertFormula(keep, false), 1);
    ASSERT_EQ(inventory.InsertFormula(f, false), 2);
    EXPECT_TRUE(inventory.UpdateFormulaBatch(f, 1, true, false));
    EXPECT_EQ(f.GetNumberOfBatches(), 0);
    EXPECT_EQ(Contents(), "1: a;");
    EXPECT_EQ(Stored("FRMINV").size(), 1u);
}

// The formula is only marked deleted before this manager is destroyed. The manager that Contents
// opens removes it together with both its batches, leaving one FRMINV record and the two INVENT
// records of formula 2.
TEST_F(StorageManagerTest, ADeletedFormulaIsNeverBroughtBackByTheNextOpen) {
    {
        CZo_StorageManager inventory(kInv);
        for (const char* keys : {"A|||", "B|||"}) {
            CZo_FormulaInv f = Formula(keys, {Batch("x", 1.0), Batch("y", 1.0)});
            ASSERT_GT(inventory.InsertFormula(f, false), 0);
        }
        ASSERT_TRUE(inventory.Begin());
        EXPECT_TRUE(inventory.DeleteCurrentFormula());
        // The program ends before erasing what it deleted.
    }
    EXPECT_EQ(Contents(), "2: x y;");
    EXPECT_EQ(Stored("FRMINV").size(), 1u);
    EXPECT_EQ(Stored("INVENT").size(), 2u) << "its batches went with it";
}

// EraseCurrentFormulaBatches leaves formula 1 with no batches. Erasing the deleted formula 3 takes
// its two batches with it, so INVENT keeps 2 records and FRMINV keeps formulas 1 and 2.
TEST_F(StorageManagerTest, EraseOperationsRemoveWhatTheyName) {
    CZo_StorageManager inventory(kInv);
    for (const char* keys : {"A|||", "B|||", "C|||"}) {
        CZo_FormulaInv f = Formula(keys, {Batch("x", 1.0), Batch("y", 1.0)});
        ASSERT_GT(inventory.InsertFormula(f, false), 0);
    }
    ASSERT_TRUE(inventory.Begin());
    ASSERT_TRUE(inventory.EraseCurrentFormulaBatches());
    EXPECT_EQ(Contents(), "1:;2: x y;3: x y;");

    ASSERT_TRUE(inventory.End());
    ASSERT_TRUE(inventory.DeleteCurrentFormula());
    ASSERT_TRUE(inventory.EraseDeletedFormulas());
    EXPECT_EQ(Stored("INVENT").size(), 2u);
    EXPECT_EQ(Stored("FRMINV").size(), 2u);

    // Formulas without batches go with the deleted batches.
    ASSERT_TRUE(inventory.EraseDeletedBatches());
    EXPECT_EQ(Contents(), "2: x y;");
}

// The orphan is appended with both indexes open, so the indexes stay consistent with the table.
// The next insert takes formula id 3, past the orphan's FRM_ID of 2, and batch id 10, past its ID
// of 9. The orphan is shown with no formula, and the next open deletes it.
TEST_F(StorageManagerTest, BatchesOfAnInsertThatDiedAreNeitherInheritedNorKept) {
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv f = Formula("A|||", {Batch("a", 1.0)});
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);
    {
        // What a program killed after writing the batches of formula 2 leaves.
        Wdbase invent;
        invent.SetFiles(kInv, "INVENT", 2, kInventIndexNames, kInventIndexKeys);
        ASSERT_TRUE(invent.Open());
        ASSERT_TRUE(invent.AppendBlank() && invent.WriteString("ID", "    9") &&
                    invent.WriteString("FRM_ID", "    2") && invent.WriteString("BATCH_NAME", "orphan"));
        ASSERT_TRUE(invent.Close());
    }
    CZo_FormulaInv g = Formula("B|||", {Batch("b", 1.0)});
    EXPECT_EQ(inventory.InsertFormula(g, false), 3) << "the id after the orphan's";
    CZo_Batch stored;
    ASSERT_TRUE(g.GetBatch(stored, 0));
    EXPECT_EQ(stored.GetBatchAbsID(), 10);
    EXPECT_EQ(Contents(), "1: a;3: b;") << "the orphan belongs to no formula and the next open removes it";
    std::set<std::string> names;
    for (const auto& row : Batches()) names.insert(row.at("BATCH_NAME"));
    EXPECT_EQ(names, (std::set<std::string>{"a", "b"}));
}

// GetNewInventoryID gives the next batch id: 1 when INVENT is empty, 3 after two batches. A probe
// clashes only when its whole location matches that of a different record. Adding Row 2 makes it
// unique. A batch's own record does not count as a clash, and an empty location never clashes.
TEST_F(StorageManagerTest, LocationsAndNewIds) {
    CZo_StorageManager inventory(kInv);
    long id = 0;
    ASSERT_TRUE(inventory.GetNewInventoryID(id));
    EXPECT_EQ(id, 1);
    CZo_FormulaInv f = Formula("A|||", {Batch("a", 1.0, "Shelf 1"), Batch("b", 1.0, "Shelf 2")});
    ASSERT_EQ(inventory.InsertFormula(f, false), 1);
    ASSERT_TRUE(inventory.GetNewInventoryID(id));
    EXPECT_EQ(id, 3);

    CZo_Batch probe = Batch("c", 1.0, "Shelf 1");
    EXPECT_FALSE(inventory.CheckUniqueLocation(probe));
    probe.SetLocationY("Row 2");
    EXPECT_TRUE(inventory.CheckUniqueLocation(probe));
    CZo_Batch itself;
    ASSERT_TRUE(f.GetBatch(itself, 0));
    EXPECT_TRUE(inventory.CheckUniqueLocation(itself)) << "a batch does not collide with its own record";
    CZo_Batch nowhere = Batch("d", 1.0);
    EXPECT_TRUE(inventory.CheckUniqueLocation(nowhere)) << "no location";
}

// GetFormulaOfCurrentBatch returns formula 2 without its batches and leaves INVENT where it was,
// so the next GetCurrentBatch reads "b" again.
TEST_F(StorageManagerTest, TheFormulaOfTheCurrentBatch) {
    CZo_StorageManager inventory(kInv);
    CZo_FormulaInv a = Formula("A|||", {Batch("a", 1.0)});
    CZo_FormulaInv b = Formula("B|||", {Batch("b", 1.0)});
    ASSERT_EQ(inventory.InsertFormula(a, false), 1);
    ASSERT_EQ(inventory.InsertFormula(b, false), 2);
    ASSERT_TRUE(inventory.Begin());
    CZo_FormulaInv withBatches;
    // Reading formula 1's batches leaves INVENT on the record after them: formula 2's batch.
    ASSERT_TRUE(inventory.GetCurrentFormula(withBatches, true));
    CZo_Batch batch;
    ASSERT_TRUE(inventory.GetCurrentBatch(batch));
    EXPECT_EQ(batch.GetBatchName(), "b");
    CZo_FormulaInv owner;
    ASSERT_TRUE(inventory.GetFormulaOfCurrentBatch(owner));
    EXPECT_EQ(owner.GetFrmInvID(), 2);
    EXPECT_EQ(owner.GetNumberOfBatches(), 0);
    ASSERT_TRUE(inventory.GetCurrentBatch(batch));
    EXPECT_EQ(batch.GetBatchName(), "b") << "INVENT keeps its place";
}

// The older layout is InventoryFields without COMMENT and with a 100-wide QUALITY, ended by an
// empty WDBASE_FIELD. The table is first written with the current layout and then copied into the
// older one, where FieldNo 0 shows that COMMENT is gone. The next manager upgrades it, adding
// COMMENT and keeping the width of 100, so the 90 q's survive.
TEST_F(StorageManagerTest, AnInventOfAnOlderLayoutIsUpgradedKeepingItsRecords) {
    // Without COMMENT, and with a longer quality text than the layout's.
    std::vector<WDBASE_FIELD> fields;
    for (int i = 0; i < InventoryFields().size(); ++i) {
        WDBASE_FIELD field = InventoryFields().data()[i];
        if (std::string(field.name) == "COMMENT") continue;
        if (std::string(field.name) == "QUALITY") field.length = 100;
        fields.push_back(field);
    }
    fields.push_back(WDBASE_FIELD{});
    {
        CZo_StorageManager inventory(kInv);
        CZo_FormulaInv f = Formula("A|||", {Batch("a", 1.0)});
        ASSERT_EQ(inventory.InsertFormula(f, false), 1);
    }
    {
        Wdbase db;
        db.SetFiles(kInv, "INVENT", 0, nullptr, nullptr);
        ASSERT_TRUE(WdbaseCopyUpdateDb(&db, "INVENT", fields.data()));
        ASSERT_TRUE(db.Open());
        ASSERT_EQ(db.FieldNo("COMMENT"), 0);
        ASSERT_TRUE(db.Goto(1) && db.WriteString("QUALITY", std::string(90, 'q').c_str()));
        ASSERT_TRUE(db.Close());
    }
    CZo_StorageManager inventory(kInv);
    const auto rows = Batches();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("QUALITY"), std::string(90, 'q')) << "a wider text is never cut";
    EXPECT_EQ(rows[0].count("COMMENT"), 1u);

    // The check widens the caller's list to the table's text lengths.
    std::vector<WDBASE_FIELD> wanted(InventoryFields().data(),
                                     InventoryFields().data() + InventoryFields().size() + 1);
    EXPECT_TRUE(inventory.CheckInventoryStruct(wanted.data()));
    for (const WDBASE_FIELD& field : wanted) {
        if (std::string(field.name) == "QUALITY") {
            EXPECT_EQ(field.length, 100);
        }
    }
    // This removes the second entry of the list.
    wanted.erase(wanted.begin() + 1);  // BATCH_INDX missing from the list
    EXPECT_FALSE(inventory.CheckInventoryStruct(wanted.data()));
}

// The tables are created first, so the two processes only insert. Each process stores 15 formulas
// whose two batches are named after the formula's key, the second with the suffix " 1". Every
// formula must read back with exactly its own two batches, giving 30 distinct formula ids and 60
// distinct batch ids.
TEST_F(StorageManagerTest, TwoProgramsInsertingAtOnceKeepTheirBatchesApart) {
    { CZo_StorageManager create(kInv); }
    constexpr int kEach = 15;
    ASSERT_TRUE(output_test::RunInProcesses(2, [&](int program) {
        CZo_StorageManager inventory(kInv);
        for (int i = 0; i < kEach; ++i) {
            const std::string name = "p" + std::to_string(program) + "-" + std::to_string(i);
            CZo_FormulaInv f = Formula((name + "|||").c_str(), {Batch(name, 1.0), Batch(name, 2.0)});
            if (inventory.InsertFormula(f, false) <= 0) return false;
        }
        return true;
    }));
    CZo_StorageManager inventory(kInv);
    std::set<long> formulaIds;
    std::set<long> batchIds;
    for (bool more = inventory.Begin(); more; more = inventory.GoNext()) {
        CZo_FormulaInv f;
        ASSERT_TRUE(inventory.GetCurrentFormula(f, true));
        formulaIds.insert(f.GetFrmInvID());
        std::string key;
        f.Formula().ClrTok(&key, nullptr, nullptr, nullptr);
        ASSERT_EQ(f.GetNumberOfBatches(), 2) << key;
        for (unsigned i = 0; i < 2; ++i) {
            CZo_Batch b;
            f.GetBatch(b, i);
            EXPECT_EQ(b.GetBatchName().substr(0, key.size()), key) << "a batch of another formula";
            batchIds.insert(b.GetBatchAbsID());
        }
    }
    EXPECT_EQ(formulaIds.size(), 2u * kEach);
    EXPECT_EQ(batchIds.size(), 4u * kEach);
}

}  // namespace
