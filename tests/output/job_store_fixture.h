#pragma once
// A workstation with one registered data set (id 1, "C:\GDATA\01\", a base, a can, a product)
// and a dispensed job of it, for the archive and history tests; plus what those tests read back:
// whole records as stored, and work run in several processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "formula/zo_base.h"
#include "formula/zo_can.h"
#include "output/zo_formula.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "support/file_bytes.h"

namespace output_test {

// Every record of a table: its fields as stored, "*" first for a deleted one.
using StoredRecords = std::vector<std::vector<std::string>>;

inline StoredRecords ReadRecords(const std::string& storedDir, const char* table) {
    Wdbase db;
    StoredRecords records;
    if (!db.SetFiles(storedDir.c_str(), table, 0, nullptr, nullptr) || !db.Open()) return records;
    for (db.Top(); !db.Eof(); db.Next()) {
        std::vector<std::string> record{db.Deleted() ? "*" : " "};
        for (int i = 1; i <= db.FieldCount(); ++i) record.push_back(db.Read(i, 0, 0));
        records.push_back(record);
    }
    db.Close();
    return records;
}

// The records of the table `db` is bound to, in record order: field name -> value without trailing
// blanks. Empty when the table does not open.
inline std::vector<std::map<std::string, std::string>> RecordsByName(Wdbase& db) {
    std::vector<std::map<std::string, std::string>> records;
    if (!db.Open()) return records;
    for (db.Top(); !db.Eof(); db.Next()) {
        std::map<std::string, std::string> record;
        WDBASE_FIELD field;
        for (int i = 1; db.FieldInfo(i, &field); ++i) record[field.name] = db.Read(i, 1, 1);
        records.push_back(record);
    }
    db.Close();
    return records;
}

// Runs `work(i)` for i = 0..count-1, each in a process of its own, all at once. True when every
// process ended with `work` returning true.
inline bool RunInProcesses(int count, const std::function<bool(int)>& work) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) _exit(work(i) ? 0 : 1);
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

class JobStoreTest : public ::testing::Test {
  protected:
    static constexpr const char* kLocal = "C:\\LOCAL\\";

    void SetUp() override { WriteDataSet("C:\\GDATA\\01\\", 1, 0); }

    // The data set of the sample job in `dir`, registered as `id` counting as `absId` (0: itself).
    void WriteDataSet(const std::string& dir, uint32_t id, uint32_t absId) {
        testing_support::DatasetBuilder data(dir);
        data.Table(Y_PRODUCTS).Row({{"ID", 1}, {"PATH", "P1"}, {"DESCR", "Enamel"}});
        data.ProductTable(Y_SUBPRODS, "P1").Row({{"ID", 1}, {"PATH", "S1"}, {"DESCR", "Gloss"}});
        data.Table(Y_BASES).Row(
            {{"ID", 2}, {"DESCR", "Deep"}, {"FILL_Q", 900.0}, {"FILL_W", 1200.0}, {"SPEC_W", 1333.0}});
        data.Table(Y_CANS).Row({{"ID", 3}, {"DESCR", "4 l"}, {"NOM_Q", 4000.0}});
        data.Table(Y_CNTS).Row({{"ID", 1}, {"SPEC_W", 1500.0}}).Row({{"ID", 3}, {"SPEC_W", 1100.0}});
        ASSERT_TRUE(data.Write());
        ASSERT_TRUE(data.Register(id, absId, "Sample set"));
        testing_support::WriteFile(ws_.Host(dir) + "/FVERS.DAT", "2.50  Sample set\r\n");
    }

    // Host path of a file of the local directory.
    std::string LocalFile(const std::string& name) const { return ws_.Host(kLocal) + "/" + name; }

    // A job of data set 1: colour 7 of product 1/1 in base 2 and can 3, by volume.
    static Zo_Formula SampleJob() {
        Zo_Formula job;
        job.SetDataId(1, nullptr);
        job.SetPrd(nullptr, nullptr, 1, 1);
        Zo_Base base;
        base.BasId = 2;
        base.BaseDescr = "Deep";
        base.Fill_Q = 900.0;
        base.Fill_W = 1200.0;
        base.Spec_W = 1333.0;
        job.SetYBas(base);
        Zo_Can can;
        can.CanId = 3;
        can.CanDescr = "4 l";
        can.Nom_Q = 4000.0;
        job.SetYCan(can);
        job.SetUnit(0, 1.0, 1.0, 1.0);
        job.SetFrm("1,2.5,3,1.25", 4000.0, "RED|K2|K3|note", 7);
        job.SetFormulaSource(HF_SOURCE_STANDARD);
        const double xyz[3] = {20.5, 30.25, 40.0};
        double refl[HFormula::kReflectancePoints];
        for (int i = 0; i < HFormula::kReflectancePoints; ++i) refl[i] = 0.05 * (i + 1);
        job.SetX02(xyz, refl);
        return job;
    }

    testing_support::ScopedWorkstation ws_;
};

}  // namespace output_test
