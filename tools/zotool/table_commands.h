#pragma once
// The subcommands of `zotool table` and the options the command line fills for them
// (cmd_table.cpp binds the options; each command lives in a table_*.cpp file of its own).
#include <string>
#include <vector>

namespace zotool {

struct TableOptions {
    std::string file;
    std::string fields;
    std::vector<std::string> indexes;  // --index
    std::string key;                   // --key
    bool indexes_beside = false;       // --indexes-beside
    bool force = false;
    bool json = false;
    bool raw = false;
    bool replace = false;
    bool bulk = false;
    bool skip_bad = false;  // load: leave out lines that do not fit instead of stopping
};

TableOptions& TableArgs();

int RunTableInfo();
int RunTableDump();
int RunTableVerify();
int RunTableReindex();
int RunTablePack();
int RunTableLoad();

}  // namespace zotool
