// The archive check of a program that has the customer register: once per run, when it gives
// the archive its customer index, the archive's customer texts are refreshed from the register.
#include <gtest/gtest.h>

#include "customer_fixture.h"
#include "output/hformula_store.h"
#include "output/zo_formula.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "tables/table_set.h"

namespace {

using customers_test::CustomerTest;

// The first archive record's customer name after a save and the first archive check of a run.
std::string NameAfterTheFirstCheck() {
    zo_CustomerDataManager customers;
    zo_CustomerData rossi = customers_test::Customer("Rossi", "Mario", "Roma");
    if (customers.AddNewCustomer(rossi) != 0) return "no customer";
    // The archive saved before: the job carried an old text for its customer.
    std::string local;
    Zo_LocalPath(local);
    Wdbase db;
    const char* const names[] = {"arc"};
    const char* const keys[] = {"ID"};
    db.SetFiles(local.c_str(), "archive", 1, names, keys);
    Zo_Formula job;
    job.SetFrm("1,2.5", 1000.0, "GREEN", 0);
    const std::string old = "old name";
    job.SetCustomer(rossi.m_lId, &old, nullptr, nullptr);
    if (hformula_ArchiveCreate(&db, local) != 1 || hformula_SaveInArchive(&job, &db, 0, nullptr) != 1)
        return "not saved";
    if (hformula_CheckUpdateArchive(nullptr, 0, 0, 0) != 1) return "not checked";
    if (!db.Open()) return "not opened";
    return db.Read("CUS_NAME", 1, 1);
}

TEST_F(CustomerTest, TheFirstArchiveCheckOfARunRefreshesTheCustomerTexts) {
    // The catalogue's archive entry is process-wide: a fresh run of this program sees it as a
    // program starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(NameAfterTheFirstCheck() == "Rossi Mario" ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
