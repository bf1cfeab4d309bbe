// UpdateArchiveCustomers: the customer texts of the default data set's archive (the archive
// table in the local directory) brought up to date with the register.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "customer_fixture.h"
#include "customers/zo_Customers.h"
#include "store/wdbase.h"
#include "tables/catalogue.h"

namespace {

using customers_test::Customer;
using customers_test::CustomerTest;
using testing_support::DatasetBuilder;

// The archive's catalogue entry with the two indexes its upgrade adds (the eighth, on CUS_ID,
// is the order the refresh reads in), for the life of the object.
class UpgradedArchiveCatalogue {
  public:
    UpgradedArchiveCatalogue() : entry_(ZoGetFileInfo(Y_ARCHIVE)), saved_(*entry_) {
        entry_->idx_names[6] = "arc_cus";
        entry_->idx_keys[6] = "CUS_NAME+CUS_ADR";
        entry_->idx_names[7] = "arc_cid";
        entry_->idx_keys[7] = "CUS_ID";
        entry_->idx_count = 8;
    }
    ~UpgradedArchiveCatalogue() { *entry_ = saved_; }

  private:
    YTABLE* entry_;
    YTABLE saved_;
};

struct ArchiveRow {
    int record_id;
    int customer_id;  // -1: a blank CUS_ID
    std::string name;
    std::string address;
};

class ArchiveCustomersTest : public CustomerTest {
  protected:
    void SetUp() override {
        zo_CustomerData rossi = Customer("Rossi", "Mario", "Roma");
        rossi.m_sAddress = "Via Roma 1";
        rossi.m_sZipCode = "00100";
        zo_CustomerData verdi = Customer("Verdi", "Anna", "Milano");
        ASSERT_EQ(customers_.AddNewCustomer(rossi), 0);
        ASSERT_EQ(customers_.AddNewCustomer(verdi), 0);
    }

    // Archive records, in record order, with customers 2, 1, none, 7 (not registered), 1, blank.
    bool WriteArchive() {
        DatasetBuilder data("C:\\GDATA\\");
        auto& archive = data.LocalTable(Y_ARCHIVE)
                            .AddField({"CUS_ID", 'C', 5, 0})
                            .AddField({"CUS_NAME", 'C', 41, 0})
                            .AddField({"CUS_ADR", 'C', 90, 0});
        const ArchiveRow rows[] = {{1, 2, "old Verdi", "old address"},
                                   {2, 1, "old Rossi", "old address"},
                                   {3, 0, "walk-in", "counter"},
                                   {4, 7, "Gone Customer", "Somewhere"},
                                   {5, 1, "Rossi", ""},
                                   {6, -1, "blank", "blank"}};
        for (const ArchiveRow& row : rows) {
            std::vector<testing_support::Cell> cells = {
                {"ID", row.record_id}, {"CUS_NAME", row.name}, {"CUS_ADR", row.address}};
            if (row.customer_id >= 0) cells.emplace_back("CUS_ID", row.customer_id);
            archive.Row(cells);
        }
        return data.Write();
    }

    // Archive record id -> (CUS_NAME, CUS_ADR) as stored, trailing blanks dropped.
    static std::map<int, std::pair<std::string, std::string>> ArchiveTexts() {
        Wdbase db;
        std::map<int, std::pair<std::string, std::string>> texts;
        if (!db.SetFiles(ZoGetFileInfo(Y_ARCHIVE)) || !db.SetPath("C:\\LOCAL\\") || !db.Open()) return texts;
        for (db.Top(); !db.Eof(); db.Next())
            texts[db.ReadLong("ID")] = {db.Read("CUS_NAME", 1, 1), db.Read("CUS_ADR", 1, 1)};
        return texts;
    }

    zo_CustomerDataManager customers_;
};

using Texts = std::map<int, std::pair<std::string, std::string>>;

TEST_F(ArchiveCustomersTest, WithoutACustomerEveryRecordTakesItsCustomersTexts) {
    for (const bool upgraded : {false, true}) {
        SCOPED_TRACE(upgraded ? "with the customer index" : "in record order");
        std::optional<UpgradedArchiveCatalogue> catalogue;
        if (upgraded) catalogue.emplace();
        ASSERT_TRUE(WriteArchive());
        EXPECT_EQ(customers_.UpdateArchiveCustomers(nullptr), 1);
        const Texts expected = {
            {1, {"Verdi Anna", " -  - Milano"}},
            {2, {"Rossi Mario", "Via Roma 1 - 00100 - Roma"}},
            {3, {"", " -  -"}},                   // no customer: the separators alone
            {4, {"Gone Customer", "Somewhere"}},  // its customer left the register: kept as saved
            {5, {"Rossi Mario", "Via Roma 1 - 00100 - Roma"}},
            {6, {"", " -  -"}},
        };
        EXPECT_EQ(ArchiveTexts(), expected);
    }
}

TEST_F(ArchiveCustomersTest, WithACustomerOnlyItsRecordsTakeItsTexts) {
    ASSERT_TRUE(WriteArchive());
    zo_CustomerData moved = Customer("Rossi", "Mario", "Torino");
    moved.m_lId = 1;
    moved.m_sAddress = "Via Po 2";
    moved.m_sZipCode = "10123";
    EXPECT_EQ(customers_.UpdateArchiveCustomers(&moved), 1);
    Texts expected = {
        {1, {"old Verdi", "old address"}},
        {2, {"Rossi Mario", "Via Po 2 - 10123 - Torino"}},
        {3, {"walk-in", "counter"}},
        {4, {"Gone Customer", "Somewhere"}},
        {5, {"Rossi Mario", "Via Po 2 - 10123 - Torino"}},
        {6, {"blank", "blank"}},
    };
    EXPECT_EQ(ArchiveTexts(), expected);

    // A customer without id is nobody's: the records without customer keep their texts.
    zo_CustomerData nobody = Customer("Not", "Registered");
    EXPECT_EQ(customers_.UpdateArchiveCustomers(&nobody), 1);
    EXPECT_EQ(ArchiveTexts(), expected);
}

TEST_F(ArchiveCustomersTest, WithoutAnArchiveNothingIsDone) {
    EXPECT_EQ(customers_.UpdateArchiveCustomers(nullptr), 0);
    zo_CustomerData rossi;
    ASSERT_EQ(customers_.GetCustomerData(1, rossi), 1);
    EXPECT_EQ(customers_.UpdateArchiveCustomers(&rossi), 0);
}

}  // namespace
