// `zotool table info|dump|verify|reindex|pack|load`: look into a table and its index files,
// repair them, and add records. The commands live in table_<command>.cpp; this file gives them
// their command line.
#include "zotool/command_registry.h"
#include "zotool/table_commands.h"

namespace zotool {

// Returns one shared TableOptions by reference. Every table subcommand binds its options into this
// same object, which is safe only because at most one subcommand is parsed per command line.
TableOptions& TableArgs() {
    static TableOptions options;
    return options;
}

}  // namespace zotool

namespace {

using zotool::TableArgs;

// Shared by every subcommand that offers --indexes-beside: info, verify, reindex and pack through
// AddIndexChoice, and load directly.
constexpr const char* kBesideHelp =
    "outside a data set: take the index files beside the table whose key fits it (its indexes are "
    "otherwise only those named with --index)";

// The table path is a required positional argument for every table subcommand.
void AddFile(CLI::App& command) {
    command.add_option("file", TableArgs().file, "the table (.DBF)")->required();
}

// Adds the --index list and --indexes-beside. Only the --index help differs between subcommands.
void AddIndexChoice(CLI::App& command, const char* index_help) {
    command.add_option("--index", TableArgs().indexes, index_help);
    command.add_flag("--indexes-beside", TableArgs().indexes_beside, kBesideHelp);
}

zotool::CommandRegistrar registrar(
    "table", "Inspect and repair dBase tables and their NTX indexes", [](CLI::App& table) {
        // At most one: a word that is no subcommand is then reported by name as unexpected,
        // and `zotool table` alone shows what the group offers.
        table.require_subcommand(0, 1);
        // Fields such as `json`, `indexes` and `force` are bound by several subcommands. The
        // values reaching an action come only from the subcommand that was given.
        zotool::TableOptions& options = TableArgs();

        CLI::App* info =
            table.add_subcommand("info", "Header, fields, record count and the table's index files");
        AddFile(*info);
        AddIndexChoice(*info, "index files to describe (default: the table's own)");
        info->add_flag("--json", options.json, "one JSON object instead of text");
        zotool::SetAction(*info, zotool::RunTableInfo);

        CLI::App* dump = table.add_subcommand("dump", "Records in record order or in the order of an index");
        AddFile(*dump);
        // dump takes exactly one index file to walk, unlike the other subcommands, which accept a
        // list.
        dump->add_option("--index", options.indexes, "walk this index file (.NTX) of the table")->expected(1);
        dump->add_flag("--json", options.json,
                       "one JSON object per record, values typed (bytes above 0x7E as \\u00XX, their Latin-1 "
                       "reading)");
        dump->add_flag("--raw", options.raw,
                       "values as the file holds them, blanks and all (JSON: as strings)");
        zotool::SetAction(*dump, zotool::RunTableDump);

        CLI::App* verify = table.add_subcommand(
            "verify",
            "Check that the table holds the records its header counts and that every index holds exactly one "
            "entry per record, in order (exit 1 if not)");
        AddFile(*verify);
        AddIndexChoice(*verify, "index files to check (default: the table's own)");
        zotool::SetAction(*verify, zotool::RunTableVerify);

        CLI::App* reindex = table.add_subcommand("reindex", "Rebuild index files from the table");
        AddFile(*reindex);
        AddIndexChoice(*reindex, "index files to rebuild (default: the table's own)");
        // By its help, --key applies only when exactly one index is named with --index.
        reindex->add_option(
            "--key", options.key,
            "build the one index given with --index on this key expression instead of its own");
        reindex->add_flag("--force", options.force, "replace a file given as an index that holds no index");
        zotool::SetAction(*reindex, zotool::RunTableReindex);

        CLI::App* load = table.add_subcommand(
            "load",
            "Append the records read from standard input (tab-separated values in field order, or --json) "
            "to a table, creating it when --fields is given. Values are taken as `table dump` prints them "
            "(numbers, YYYY-MM-DD dates, true/false); a value a field cannot hold loads nothing");
        AddFile(*load);
        load->add_option("--fields", options.fields,
                         "create the table with this structure, e.g. \"ID C5, QTY N10.3, BORN D, OK L\"");
        load->add_flag("--replace", options.replace, "with --fields: replace the table if it exists");
        // Each value names the index file and its key separated by a colon, as in FILE.NTX:KEY.
        load->add_option(
            "--index", options.indexes,
            "FILE.NTX:KEY, an index kept while loading (default when appending: the table's own)");
        load->add_flag("--indexes-beside", options.indexes_beside, kBesideHelp);
        load->add_flag("--json", options.json,
                       "read one JSON object per line, as `table dump --json` prints them (fields by name)");
        load->add_flag("--skip-bad", options.skip_bad,
                       "leave out the lines with a value the table cannot hold, naming and counting them, "
                       "instead of loading nothing");
        load->add_flag("--bulk", options.bulk, "write in large batches, reaching the disk only at the end");
        zotool::SetAction(*load, zotool::RunTableLoad);

        CLI::App* pack =
            table.add_subcommand("pack", "Remove deleted records and rebuild all the table's indexes");
        AddFile(*pack);
        AddIndexChoice(*pack, "index files to rebuild (in a data set: besides the table's own)");
        // Without --force, a table holding fewer records than its header counts is not packed.
        pack->add_flag("--force", options.force, "pack a table that lacks records its header counts");
        zotool::SetAction(*pack, zotool::RunTablePack);
    });

}  // namespace
