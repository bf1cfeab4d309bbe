// `zotool inventory list [DIR]`: the leftover batches kept in an inventory directory (the local
// directory when none is given), each formula with its batches, as an aligned table or as JSON
// lines. It only reads the two tables: nothing is created, upgraded, packed or indexed.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "zotool/aligned_table.h"
#include "zotool/command_registry.h"
#include "zotool/given_directory.h"
#include "zotool/json_list.h"
#include "zotool/shown_path.h"
#include "zotool/terminal_text.h"

namespace {

// Filled in by the command line parse before RunList runs: `dir` from the optional DIR argument,
// `json` from --json.
struct Options {
    std::string dir;
    bool json = false;
} options;

// One INVENT record. Every value is kept as the text Field returns. The two dates are reshaped by
// ShownDate. `weight` picks the unit shown in the table: " g" when true, " ml" when false.
struct Batch {
    std::string id, index, name, quantity, location, quality, comment, produced, expires;
    bool weight = false;
};

// One FRMINV record, with `batches` copied from the batch map under this record's `id` text.
struct Stored {
    std::string id, keys, formula, base, can, quantity;
    std::vector<Batch> batches;
};

// Only leading blanks are stripped, so "  12" gives "12". Whatever Read returns after the first
// non-blank stays as it is. An all-blank or empty field gives "".
std::string Field(const Wdbase& db, const char* name) {
    std::string text = db.Read(name, 1, 1);
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

// Only a value of exactly eight characters is reshaped, split 4/2/2 and joined with dashes.
// Anything else, including an empty field, is returned unchanged.
std::string ShownDate(const std::string& stored) {
    if (stored.size() != 8) return stored;
    return stored.substr(0, 4) + "-" + stored.substr(4, 2) + "-" + stored.substr(6, 2);
}

// "x/y/z" without the empty coordinates at the end.
std::string Location(const Wdbase& db) {
    // Only trailing slashes are removed. X "A", Y "3", Z "" gives "A/3/" and then "A/3". X "A", Y
    // "", Z "2" keeps "A//2". All three empty gives "//" and then "".
    std::string text =
        Field(db, "LOCATION_X") + "/" + Field(db, "LOCATION_Y") + "/" + Field(db, "LOCATION_Z");
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// Opens a table of `dir` alone (no index file is read or built); false when it is missing or
// unreadable, with the reason printed.
bool OpenTable(Wdbase& db, const std::string& dir, const char* name, bool* missing) {
    *missing = false;
    // A SetFiles failure leaves `missing` false, so the caller ends with status 1.
    if (!db.SetFiles(dir.c_str(), name, 0, nullptr, nullptr)) return false;
    // An absent file is not an error: `missing` lets the caller report "no inventory" and exit 0.
    if (!db.Access(0)) {
        *missing = true;
        return false;
    }
    // The file is there but does not open: the reason is printed and `missing` stays false, so the
    // caller exits 1.
    if (db.Open()) return true;
    std::fprintf(stderr, "zotool inventory list: cannot read %s (--trace shows why)\n",
                 zotool::ShownPath(dir + db.GetName(0)).c_str());
    return false;
}

// Batches by formula id, in record order.
std::map<std::string, std::vector<Batch>> ReadBatches(Wdbase& db) {
    // Keyed by the FRM_ID text as Field returns it, so " 7" and "7" match but "07" and "7" do not.
    // Batches whose key names no formula are never shown.
    std::map<std::string, std::vector<Batch>> byFormula;
    for (db.Top(); !db.Eof(); db.Next()) {
        // Records flagged as deleted are skipped here and in ReadFormulas.
        if (db.Deleted()) continue;
        Batch b;
        b.id = Field(db, "ID");
        b.index = Field(db, "BATCH_INDX");
        b.name = Field(db, "BATCH_NAME");
        b.quantity = Field(db, "CUR_Q");
        b.weight = db.ReadBool("WEIGHTMODE");
        b.location = Location(db);
        b.quality = Field(db, "QUALITY");
        b.comment = Field(db, "COMMENT");
        b.produced = ShownDate(Field(db, "DATA_IN"));
        b.expires = ShownDate(Field(db, "DATA_OUT"));
        byFormula[Field(db, "FRM_ID")].push_back(b);
    }
    return byFormula;
}

// `batches` is taken by non-const reference because `batches[f.id]` inserts an empty list for a
// formula that has no batches.
std::vector<Stored> ReadFormulas(Wdbase& db, std::map<std::string, std::vector<Batch>>& batches) {
    std::vector<Stored> formulas;
    for (db.Top(); !db.Eof(); db.Next()) {
        if (db.Deleted()) continue;
        Stored f;
        f.id = Field(db, "ID");
        f.keys = Field(db, "KEY1");
        // Non-empty extra keys and the comment are appended with one blank each. KEY1 "RED", KEY2
        // "", KEY3 "12", COMMENT "x" gives "RED 12 x".
        for (const char* key : {"KEY2", "KEY3", "COMMENT"}) {
            const std::string text = Field(db, key);
            if (!text.empty()) f.keys += " " + text;
        }
        f.formula = Field(db, "FORMULA");
        f.base = Field(db, "BASE_ID");
        f.can = Field(db, "CAN_ID");
        // A can id that is empty or "0" falls back to the CUSCAN_DES description.
        if (f.can.empty() || f.can == "0") f.can = Field(db, "CUSCAN_DES");
        f.quantity = Field(db, "NOM_Q0");
        f.batches = batches[f.id];
        formulas.push_back(f);
    }
    return formulas;
}

// Non-empty field text is written unquoted as it stands. An empty field becomes JSON null.
std::string JsonNumber(const std::string& digits) { return digits.empty() ? "null" : digits; }

void PrintJson(const std::vector<Stored>& formulas) {
    using zotool::JsonText;
    std::vector<std::string> objects;
    for (const Stored& f : formulas) {
        std::string batches;
        for (const Batch& b : f.batches) {
            if (!batches.empty()) batches += ",";
            // A comma goes before every batch object except the first, so the array has no stray
            // separators.
            batches += "{\"id\":" + JsonNumber(b.id) + ",\"index\":" + JsonNumber(b.index) +
                       ",\"name\":" + JsonText(b.name) + ",\"quantity\":" + JsonNumber(b.quantity) +
                       ",\"weight\":" + (b.weight ? "true" : "false") +
                       ",\"location\":" + JsonText(b.location) + ",\"quality\":" + JsonText(b.quality) +
                       ",\"comment\":" + JsonText(b.comment) + ",\"produced\":" + JsonText(b.produced) +
                       ",\"expires\":" + JsonText(b.expires) + "}";
        }
        objects.push_back("{\"id\":" + JsonNumber(f.id) + ",\"colour\":" + JsonText(f.keys) +
                          ",\"base\":" + JsonNumber(f.base) + ",\"can\":" + JsonText(f.can) +
                          ",\"quantity\":" + JsonNumber(f.quantity) + ",\"formula\":" + JsonText(f.formula) +
                          ",\"batches\":[" + batches + "]}");
    }
    PrintJsonList(objects);
}

void PrintTable(const std::vector<Stored>& formulas) {
    std::vector<std::vector<std::string>> lines = {
        {"FRM", "COLOUR", "BASE", "CAN", "BATCH", "NAME", "QUANTITY", "LOCATION", "QUALITY", "EXPIRES"}};
    for (const Stored& f : formulas) {
        using zotool::ShownText;
        const std::string keys = ShownText(f.keys), can = ShownText(f.can);
        // A formula with no batches still gets one line, with "-" as its batch and the batch
        // columns left blank.
        if (f.batches.empty()) lines.push_back({f.id, keys, f.base, can, "-", "", "", "", "", ""});
        for (const Batch& b : f.batches) {
            // The unit is appended even to an empty quantity, which then shows as " ml" or " g".
            lines.push_back({f.id, keys, f.base, can, b.index, ShownText(b.name),
                             b.quantity + (b.weight ? " g" : " ml"), ShownText(b.location),
                             ShownText(b.quality), b.expires});
        }
    }
    PrintAlignedTable(lines);
}

int RunList() {
    std::string dir = options.dir.empty() ? LocalDirectory() : zotool::GivenDirectory(options.dir);
    // A trailing separator is added because table names are appended straight to `dir`. A path
    // starting with '/' gets '/', any other gets '\'. So "C:\INV" gives "C:\INV\".
    if (dir.back() != '\\' && dir.back() != '/') dir += dir.front() == '/' ? '/' : '\\';
    Wdbase formulasTable;
    Wdbase batchesTable;
    bool missing = false;
    // A missing FRMINV prints an empty JSON list or a message and exits 0. An unreadable one exits
    // 1.
    if (!OpenTable(formulasTable, dir, "FRMINV", &missing)) {
        if (!missing) return 1;
        if (options.json) {
            PrintJsonList({});
        } else {
            std::printf("No inventory: no FRMINV.DBF in %s.\n", zotool::ShownPath(dir).c_str());
        }
        return 0;
    }
    std::map<std::string, std::vector<Batch>> batches;
    // A missing INVENT leaves every formula without batches. An unreadable one exits 1 before
    // anything is printed.
    if (OpenTable(batchesTable, dir, "INVENT", &missing)) {
        batches = ReadBatches(batchesTable);
        batchesTable.Close();
    } else if (!missing) {
        return 1;
    }
    // Formulas are read after the batches because each formula takes its batches from the map.
    const std::vector<Stored> formulas = ReadFormulas(formulasTable, batches);
    formulasTable.Close();
    if (options.json) {
        PrintJson(formulas);
    } else {
        PrintTable(formulas);
    }
    return 0;
}

zotool::CommandRegistrar registrar(
    "inventory", "Show the leftover batches kept for reuse", [](CLI::App& inventory) {
        CLI::App* list = inventory.add_subcommand("list", "List the stored formulas and their batches");
        list->add_option("DIR", options.dir, "the inventory directory (default: the local directory)");
        list->add_flag("--json", options.json,
                       "a JSON array of the formulas with their batches, one per line");
        zotool::SetAction(*list, RunList);
        inventory.require_subcommand(1);
    });

}  // namespace
