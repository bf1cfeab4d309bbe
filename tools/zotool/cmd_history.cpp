// `zotool history list`: the jobs dispensed on this workstation, from the history table of its
// local directory, as an aligned table or as a JSON array. It only reads: a workstation without a
// history is left as it was (no table, no index file is made).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "zotool/aligned_table.h"
#include "zotool/command_registry.h"
#include "zotool/json_list.h"
#include "zotool/shown_path.h"
#include "zotool/terminal_text.h"

namespace {

struct Options {
    int last = 0;  // 0: every record
    bool json = false;
} options;

// One dispensing as the list shows it.
struct Dispensed {
    std::string date, time, product, subproduct, colourId, colour, base, can, formula, quantity;
    bool purge = false;
};

// "YYYYMMDD" as "YYYY-MM-DD"; a blank date stays blank.
std::string ShownDate(const std::string& stored) {
    if (stored.size() != 8) return stored;
    return stored.substr(0, 4) + "-" + stored.substr(4, 2) + "-" + stored.substr(6, 2);
}

// Texts as stored, without the blanks that pad them on either side.
std::string Field(const Wdbase& db, const char* name) {
    std::string text = db.Read(name, 1, 1);
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

Dispensed ReadDispensed(const Wdbase& db) {
    Dispensed d;
    d.date = ShownDate(Field(db, "DATA"));
    d.time = Field(db, "TIME");
    d.product = Field(db, "PRDID");
    d.subproduct = Field(db, "SPDID");
    d.colourId = Field(db, "CLRID");
    d.colour = Field(db, "CLRDESCR");
    d.base = Field(db, "BASID");
    // A can of the shop's own has no id: its text tells it.
    d.can = Field(db, "CANID");
    const std::string customCan = Field(db, "CUSCAN_DES");
    if ((d.can.empty() || d.can == "0") && !customCan.empty()) d.can = customCan;
    d.formula = Field(db, "FRM");
    d.quantity = Field(db, "NOM_Q0");
    d.purge = db.ReadBool("IS_PURGE");
    return d;
}

// A number field as JSON: the stored digits, or null when blank.
std::string JsonNumber(const std::string& digits) { return digits.empty() ? "null" : digits; }

void PrintJson(const std::vector<Dispensed>& rows) {
    using zotool::JsonText;
    std::vector<std::string> objects;
    for (const Dispensed& d : rows) {
        objects.push_back("{\"date\":" + JsonText(d.date) + ",\"time\":" + JsonText(d.time) +
                          ",\"product\":" + JsonNumber(d.product) +
                          ",\"subproduct\":" + JsonNumber(d.subproduct) +
                          ",\"colour_id\":" + JsonNumber(d.colourId) + ",\"colour\":" + JsonText(d.colour) +
                          ",\"base\":" + JsonNumber(d.base) + ",\"can\":" + JsonText(d.can) +
                          ",\"formula\":" + JsonText(d.formula) + ",\"quantity\":" + JsonNumber(d.quantity) +
                          ",\"purge\":" + (d.purge ? "true" : "false") + "}");
    }
    PrintJsonList(objects);
}

void PrintTable(const std::vector<Dispensed>& rows) {
    std::vector<std::vector<std::string>> lines = {
        {"DATE", "TIME", "PRD", "SPD", "CLR", "COLOUR", "BASE", "CAN", "QUANTITY", "FORMULA"}};
    for (const Dispensed& d : rows) {
        const std::string formula = zotool::ShownText(d.formula);
        lines.push_back({d.date, d.time, d.product, d.subproduct, d.colourId, zotool::ShownText(d.colour),
                         d.base, zotool::ShownText(d.can), d.quantity,
                         d.purge ? formula + " (purge)" : formula});
    }
    PrintAlignedTable(lines);
}

int RunList() {
    const std::string dir = LocalDirectory();
    Wdbase db;
    // The table alone: its index files are neither needed nor built here.
    if (!db.SetFiles(dir.c_str(), "history", 0, nullptr, nullptr)) return 1;
    if (!db.Access(0)) {
        if (options.json) {
            PrintJsonList({});
        } else {
            std::printf("No history: no HISTORY.DBF in %s yet.\n", zotool::ShownPath(dir).c_str());
        }
        return 0;
    }
    if (!db.Open()) {
        std::fprintf(stderr, "zotool history list: cannot read %s (--trace shows why)\n",
                     zotool::ShownPath(dir + db.GetName(0)).c_str());
        return 1;
    }
    const int32_t count = db.RecCount();
    const int32_t first = options.last > 0 && options.last < count ? count - options.last + 1 : 1;
    std::vector<Dispensed> rows;
    for (int32_t r = first; r <= count && db.Goto(r); ++r) {
        if (!db.Deleted()) rows.push_back(ReadDispensed(db));
    }
    db.Close();
    if (options.json) {
        PrintJson(rows);
    } else {
        PrintTable(rows);
    }
    return 0;
}

// A count of records to show: none would show nothing, which no one asks for.
CLI::Validator AtLeastOne() {
    return CLI::Validator(
        [](std::string& text) {
            return text.find_first_not_of("0123456789") == std::string::npos &&
                           text.find_first_not_of('0') != std::string::npos
                       ? std::string()
                       : "a number of records, 1 or more";
        },
        "N", "1 or more");
}

zotool::CommandRegistrar registrar(
    "history", "Show the jobs dispensed on this workstation", [](CLI::App& history) {
        CLI::App* list = history.add_subcommand("list", "List the history table of the local directory");
        list->add_option("--last", options.last, "only the last N records")->check(AtLeastOne());
        list->add_flag("--json", options.json, "a JSON array of the records, one per line");
        zotool::SetAction(*list, RunList);
        history.require_subcommand(1);
    });

}  // namespace
