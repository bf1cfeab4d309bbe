#pragma once
// Builds small tinting data sets on disk for tests: real DBF tables (with their NTX indexes)
// at the data, product, sub-product and local levels, and their registration in DATACTL.
//
//   testing_support::ScopedWorkstation ws;                 // ZO_ROOT, LOCALDIR, HOME in a temp dir
//   testing_support::DatasetBuilder data("C:\\GDATA\\01\\");
//   data.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}});
//   data.SubProductTable(Y_FRM, "P1", "S1").Row({{"ID", 7}, {"KEY1", "RED"}});
//   ASSERT_TRUE(data.Write());
//   data.Register(1);
//
// Every table gets a default field list holding what the table-set layer reads (ids, keys,
// PROD_KEY/SUBP_KEY where records may override per product); Fields() replaces it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tables/catalogue.h"

namespace testing_support {

class TempDir;
class ScopedEnv;

// A workstation in a fresh temporary directory: ZO_ROOT (so drive paths "C:\..." land there),
// LOCALDIR = "C:\LOCAL\", HOME, and DSP/RTMCONFIGDIR/CACHEDIR cleared. Everything is restored on
// destruction.
class ScopedWorkstation {
  public:
    ScopedWorkstation();
    ~ScopedWorkstation();
    ScopedWorkstation(const ScopedWorkstation&) = delete;
    ScopedWorkstation& operator=(const ScopedWorkstation&) = delete;

    // Host directory standing for ZO_ROOT.
    const std::string& root() const;
    // Host path of a stored path ("C:\GDATA\01\PRODUCTS.DBF").
    std::string Host(const std::string& stored) const;

  private:
    std::unique_ptr<TempDir> dir_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

struct FieldDef {
    std::string name;
    char type = 'C';  // C, N, D or L
    int length = 0;
    int decimals = 0;
};

// A cell value: a text is written as given; an integer in a C field stands right-aligned in the
// field's width (as ids are stored, "%5ld"); a bool fills an L field.
using CellValue = std::variant<std::string, int64_t, double, bool>;

struct Cell {
    Cell(std::string f, const char* v) : field(std::move(f)), value(std::string(v)) {}
    Cell(std::string f, std::string v) : field(std::move(f)), value(std::move(v)) {}
    Cell(std::string f, int v) : field(std::move(f)), value(int64_t{v}) {}
    Cell(std::string f, int64_t v) : field(std::move(f)), value(v) {}
    Cell(std::string f, double v) : field(std::move(f)), value(v) {}
    Cell(std::string f, bool v) : field(std::move(f)), value(v) {}
    std::string field;
    CellValue value;
};

class TableBuilder {
  public:
    TableBuilder(ZOSPEC spec, std::string dir);

    TableBuilder& Fields(std::vector<FieldDef> fields);  // replaces the default list
    TableBuilder& AddField(FieldDef field);
    TableBuilder& Row(std::vector<Cell> cells);
    // The next row is written deleted.
    TableBuilder& DeletedRow(std::vector<Cell> cells);

    ZOSPEC spec() const { return spec_; }
    const std::string& dir() const { return dir_; }
    // Creates the table (and its indexes) and appends the rows; false on any store failure.
    bool Write() const;

  private:
    struct PendingRow {
        std::vector<Cell> cells;
        bool deleted = false;
    };
    ZOSPEC spec_;
    std::string dir_;
    std::vector<FieldDef> fields_;
    std::vector<PendingRow> rows_;
};

// The default field list of a catalogue table.
std::vector<FieldDef> DefaultFields(ZOSPEC spec);

class DatasetBuilder {
  public:
    // `dataDir`: stored directory of the data set, with a trailing backslash.
    explicit DatasetBuilder(std::string dataDir);

    const std::string& data_dir() const { return data_dir_; }

    TableBuilder& Table(ZOSPEC spec);  // data directory
    TableBuilder& ProductTable(ZOSPEC spec, const std::string& prodPath);
    TableBuilder& SubProductTable(ZOSPEC spec, const std::string& prodPath, const std::string& subpPath);
    TableBuilder& LocalTable(ZOSPEC spec);  // the workstation's local directory
    TableBuilder& TableIn(ZOSPEC spec, const std::string& storedDir);

    // Writes every table declared so far (tables without rows are created empty).
    bool Write() const;
    // Registers the data set in DATACTL (Zo_UpdateDatactl); true when it was appended or updated.
    bool Register(uint32_t id, uint32_t absId = 0, const std::string& descr = "") const;

  private:
    std::string data_dir_;
    std::vector<std::unique_ptr<TableBuilder>> tables_;
};

}  // namespace testing_support
