// The customer register: where its table lies and how it is made, adding, editing and looking up
// customers, and what every operation answers when the table is not open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "customer_fixture.h"
#include "customers/customer_table.h"
#include "customers/zo_Customers.h"
#include "store/wdbase.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using customers_test::Customer;
using customers_test::CustomerTest;
using customers_test::Register;
using testing::ElementsAre;
using testing_support::ScopedEnv;

// Fills all seven text fields, so a record read back can be compared field by field to a fresh
// FullCustomer().
zo_CustomerData FullCustomer() {
    zo_CustomerData c = Customer("Rossi", "Mario", "Roma", "06 123456");
    c.m_sAddress = "Via Roma 1";
    c.m_sZipCode = "00100";
    c.m_sEmail = "mario@example.com";
    return c;
}

// Comparison is exact: a different id keeps records equal, but upper-casing the e-mail or adding
// one trailing space to the phone makes them unequal.
TEST(CustomerData, EqualityComparesTheTextsExactlyAndIgnoresTheId) {
    zo_CustomerData a = FullCustomer();
    zo_CustomerData b = a;
    b.m_lId = 42;
    EXPECT_TRUE(a == b);
    b.m_sEmail = "MARIO@example.com";
    EXPECT_FALSE(a == b);
    b = a;
    b.m_sPhone += " ";
    EXPECT_TRUE(a != b);
}

TEST_F(CustomerTest, TableIsMadeInTheCustomerDirectoryWithItsFieldsAndIndexes) {
    // The directory must be absent first, so the manager's construction alone has to create the
    // DBF and its three index files.
    ASSERT_FALSE(fs::exists(ws_.root() + "/c/wuser"));
    zo_CustomerDataManager customers;
    ASSERT_TRUE(fs::exists(TableFile()));
    for (const char* index : {"CUSTOMER.NTX", "CUSSNAME.NTX", "CUSNAMES.NTX"})
        EXPECT_TRUE(fs::exists(ws_.root() + "/c/wuser/" + index)) << index;

    // Opens the table with Wdbase directly, to check the layout as written on disk rather than as
    // the manager reports it.
    Wdbase db;
    const char* names[] = {"CUSTOMER", "CUSSNAME", "CUSNAMES"};
    const char* keys[] = {"ID", "SURNAME", "SURNAME+FIRSTNAME"};
    // The path is in stored form, which the workstation maps to root/c/wuser; 3 is the count of
    // the index names and keys.
    ASSERT_TRUE(db.SetFiles("C:\\WUSER\\", "CUSTOMER", 3, names, keys));
    ASSERT_TRUE(db.Open());
    const struct {
        const char* name;
        int length;
    } fields[] = {{"ID", 5},       {"SURNAME", 35}, {"FIRSTNAME", 35}, {"ADDRESS", 45},
                  {"ZIPCODE", 15}, {"CITY", 25},    {"EMAIL", 35},     {"PHONE", 25}};
    // FieldInfo numbers fields from 1, so fields[i] is checked against field i + 1; each is
    // character type at the listed width, e.g. SURNAME 35.
    ASSERT_EQ(db.FieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        WDBASE_FIELD info{};
        ASSERT_TRUE(db.FieldInfo(i + 1, &info));
        EXPECT_STREQ(info.name, fields[i].name);
        EXPECT_EQ(info.type, 'C') << fields[i].name;
        EXPECT_EQ(info.length, fields[i].length) << fields[i].name;
    }
}

// An unset or all-blank setting falls back to c:\wuser\; "D:\SHOP\REG  " is trimmed, given a
// backslash and lands under root/d/SHOP/REG; a host path gets "/" appended unless it already ends
// with one.
TEST_F(CustomerTest, DirectoryComesFromTheSettingOrTheDefault) {
    const std::string native = ws_.root() + "/native/customers";
    const struct {
        std::optional<std::string> setting;
        std::string stored;
        std::string table;  // below ZO_ROOT, or a host path
    } cases[] = {
        {std::nullopt, "c:\\wuser\\", ws_.root() + "/c/wuser/CUSTOMER.DBF"},
        {"   ", "c:\\wuser\\", ws_.root() + "/c/wuser/CUSTOMER.DBF"},
        {"D:\\SHOP\\REG  ", "D:\\SHOP\\REG\\", ws_.root() + "/d/SHOP/REG/CUSTOMER.DBF"},
        {native, native + "/", native + "/CUSTOMER.DBF"},
        {native + "2/", native + "2/", native + "2/CUSTOMER.DBF"},
    };
    for (const auto& c : cases) {
        // Each case runs with its own value of ZO_CUSTOMERDIR, and nullopt gives no value at all.
        ScopedEnv setting("ZO_CUSTOMERDIR", c.setting);
        EXPECT_EQ(CustomerDirectory(), c.stored);
        EXPECT_EQ(CustomerTableFile(), c.stored + "CUSTOMER.DBF");
        zo_CustomerDataManager customers;
        zo_CustomerData added = Customer("Bianchi", "Anna");
        // A successful add proves the chosen directory was usable, and the table must then exist
        // at c.table.
        EXPECT_EQ(customers.AddNewCustomer(added), 0) << c.stored;
        EXPECT_TRUE(fs::exists(c.table)) << c.stored;
    }
}

TEST_F(CustomerTest, FirstCustomerGetsIdOneAndEachNextOneMore) {
    zo_CustomerDataManager customers;
    std::vector<int32_t> ids;
    for (const char* surname : {"Rossi", "Bianchi", "Verdi"}) {
        zo_CustomerData c = Customer(surname, "Mario");
        ASSERT_EQ(customers.AddNewCustomer(c), 0);
        // AddNewCustomer writes the assigned id back into the passed record.
        ids.push_back(c.m_lId);
    }
    EXPECT_THAT(ids, ElementsAre(1, 2, 3));

    // Ids follow the last one even after the program starts again.
    zo_CustomerDataManager later;
    zo_CustomerData c = Customer("Neri", "Luca");
    ASSERT_EQ(later.AddNewCustomer(c), 0);
    EXPECT_EQ(c.m_lId, 4);
}

// A register made by an older program without the e-mail field: a customer is refused whole,
// however often it is tried, and is added once when the table has the field.
TEST_F(CustomerTest, ATableLackingAFieldTakesNoPartOfACustomer) {
    // Creates an older table without EMAIL before any manager exists, so the manager opens this
    // table instead of making its own.
    fs::create_directories(fs::path(TableFile()).parent_path());
    {
        Wdbase db;
        // An index count of 0 with null name and key arrays writes only the DBF, with no index
        // files.
        ASSERT_TRUE(db.SetFiles(fs::path(TableFile()).parent_path().c_str(), kCustomerTableName, 0, nullptr,
                                nullptr));
        std::vector<WDBASE_FIELD> fields;
        for (const WDBASE_FIELD* f = kCustomerFields; f->name[0] != '\0'; ++f) {
            if (std::string(f->name) != "EMAIL") fields.push_back(*f);
        }
        // The value-initialised entry has an empty name; it ends the list for CreateDb, just as
        // the empty-named entry ends kCustomerFields.
        fields.push_back({});
        ASSERT_TRUE(db.CreateDb(fields.data()));
    }
    // The raw bytes of the table, compared after the refused adds to show not even a blank record
    // was appended.
    const std::string before = testing_support::ReadFile(TableFile());
    // A fresh manager on each of two attempts shows the refusal repeats, and that the first try
    // left nothing for the second to trip on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        zo_CustomerDataManager customers;
        ASSERT_TRUE(customers.IsOpen());
        EXPECT_EQ(customers.MissingField(), "EMAIL");
        zo_CustomerData c = FullCustomer();
        EXPECT_EQ(customers.AddNewCustomer(c), -1);
        EXPECT_EQ(c.m_lId, 0);
    }
    EXPECT_EQ(testing_support::ReadFile(TableFile()), before) << "not even a blank record";

    {
        Wdbase db;
        ASSERT_TRUE(db.SetFiles(fs::path(TableFile()).parent_path().c_str(), kCustomerTableName, 0, nullptr,
                                nullptr));
        // FieldAdd extends the existing table with EMAIL at its registered length; the customer
        // then gets id 1, since the refused attempts stored nothing.
        ASSERT_TRUE(db.FieldAdd("EMAIL", 'C', CustomerFieldLength("EMAIL"), 0));
    }
    zo_CustomerDataManager customers;
    EXPECT_EQ(customers.MissingField(), "");
    zo_CustomerData c = FullCustomer();
    ASSERT_EQ(customers.AddNewCustomer(c), 0);
    EXPECT_EQ(c.m_lId, 1);
    std::vector<zo_CustomerData> all;
    customers.GetAllCustomerData(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0] == FullCustomer());
}

TEST_F(CustomerTest, LookupsGiveAllEightFieldsAndLeaveTheRecordAloneWhenNothingIsFound) {
    zo_CustomerDataManager customers;
    zo_CustomerData other = Customer("Bianchi", "Anna");
    zo_CustomerData added = FullCustomer();
    ASSERT_EQ(customers.AddNewCustomer(other), 0);
    ASSERT_EQ(customers.AddNewCustomer(added), 0);

    zo_CustomerData byId;
    // Lookups answer 1 when found and 0 when not; id 2 is the second customer added.
    ASSERT_EQ(customers.GetCustomerData(2, byId), 1);
    EXPECT_EQ(byId.m_lId, 2);
    EXPECT_TRUE(byId == added);
    zo_CustomerData byNames;
    ASSERT_EQ(customers.GetCustomerData("Rossi", "Mario", byNames), 1);
    EXPECT_EQ(byNames.m_lId, 2);
    EXPECT_TRUE(byNames == added);

    // A non-zero id and real names make any write by a failed lookup visible.
    zo_CustomerData untouched = Customer("Keep", "Me");
    untouched.m_lId = 9;
    const zo_CustomerData before = untouched;
    EXPECT_EQ(customers.GetCustomerData(3, untouched), 0);
    EXPECT_EQ(customers.GetCustomerData("Rossi", "Maria", untouched), 0);
    // A name lookup is case-sensitive, and "Maria" does not match "Mario" as a prefix either.
    EXPECT_EQ(customers.GetCustomerData("ROSSI", "MARIO", untouched), 0);  // names match exactly
    EXPECT_EQ(untouched.m_lId, 9);
    EXPECT_TRUE(untouched == before);
}

// The 40-character surname and 38-character first name both exceed their 35-character fields.
TEST_F(CustomerTest, NamesLongerThanTheirFieldsFindTheCustomerTheyRegistered) {
    zo_CustomerDataManager customers;
    const std::string surname(40, 'S');
    const std::string firstname = std::string(35, 'F') + "XYZ";
    zo_CustomerData c = Customer(surname, firstname);
    ASSERT_EQ(customers.AddNewCustomer(c), 0);
    zo_CustomerData found;
    // The lookup with the full-length names still finds id 1, though only the first 35 characters
    // were stored.
    ASSERT_EQ(customers.GetCustomerData(surname, firstname, found), 1);
    EXPECT_EQ(found.m_lId, 1);
    EXPECT_EQ(found.m_sSurname, surname.substr(0, 35));
}

TEST_F(CustomerTest, EditChangesTheContactButNeverTheNames) {
    zo_CustomerDataManager customers;
    zo_CustomerData c = FullCustomer();
    ASSERT_EQ(customers.AddNewCustomer(c), 0);

    zo_CustomerData edit = Customer("Renamed", "Someone", "Milano", "02 999");
    edit.m_sAddress = "Corso Como 5";
    edit.m_sZipCode = "20154";
    edit.m_sEmail = "new@example.com";
    // Editing answers 0 for the existing id 1 and -1 for id 2, which was never added.
    ASSERT_EQ(customers.EditCustomer(1, edit), 0);
    EXPECT_EQ(customers.EditCustomer(2, edit), -1);

    zo_CustomerData stored;
    ASSERT_EQ(customers.GetCustomerData(1, stored), 1);
    // The names stay Rossi and Mario although the edit carried Renamed and Someone; the other five
    // fields take the edit's values.
    EXPECT_EQ(stored.m_sSurname, "Rossi");
    EXPECT_EQ(stored.m_sFirstname, "Mario");
    EXPECT_EQ(stored.m_sAddress, "Corso Como 5");
    EXPECT_EQ(stored.m_sZipCode, "20154");
    EXPECT_EQ(stored.m_sCity, "Milano");
    EXPECT_EQ(stored.m_sEmail, "new@example.com");
    EXPECT_EQ(stored.m_sPhone, "02 999");
    // The edit's names were never stored, so looking them up finds nothing.
    EXPECT_EQ(customers.GetCustomerData("Renamed", "Someone", stored), 0);
}

TEST_F(CustomerTest, AllCustomersAreAppendedInTheOrderTheyWereRegistered) {
    zo_CustomerDataManager customers;
    for (const char* surname : {"Verdi", "Bianchi", "Rossi"}) {
        zo_CustomerData c = Customer(surname, "X");
        ASSERT_EQ(customers.AddNewCustomer(c), 0);
    }
    std::vector<std::string> surnames;
    // Walking the surname index first shows that the full listing below still follows registration
    // order rather than an index order left behind.
    ASSERT_EQ(customers.GetSurnameList(surnames), 1);  // moves through the surname index

    // GetAllCustomerData appends: "Already" stays first, and the three records follow with ids 1
    // to 3, so list[i] has id i.
    std::vector<zo_CustomerData> list(1, Customer("Already", "There"));
    EXPECT_EQ(customers.GetAllCustomerData(list), 0);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].m_sSurname, "Already");
    for (size_t i = 1; i < list.size(); ++i) EXPECT_EQ(list[i].m_lId, static_cast<int32_t>(i));
    EXPECT_EQ(list[1].m_sSurname, "Verdi");
    EXPECT_EQ(list[3].m_sSurname, "Rossi");
}

TEST_F(CustomerTest, SurnameListStartsEmptyAndHoldsEachSurnameOnceInOrder) {
    zo_CustomerDataManager customers;
    // Verdi and Bianchi each occur twice, and Bianchi Luca is registered twice exactly.
    Register(customers, {{"Verdi", "Anna"},
                         {"Bianchi", "Luca"},
                         {"Verdi", "Marco"},
                         {"Alberti", "Sara"},
                         {"Bianchi", "Luca"}});
    // "stale" is dropped, so this list is replaced rather than appended to; each surname appears
    // once, in alphabetical order.
    std::vector<std::string> list = {"stale"};
    ASSERT_EQ(customers.GetSurnameList(list), 1);
    EXPECT_THAT(list, ElementsAre("Alberti", "Bianchi", "Verdi"));
    // A second call gives the same three names, not six.
    ASSERT_EQ(customers.GetSurnameList(list), 1);
    EXPECT_THAT(list, ElementsAre("Alberti", "Bianchi", "Verdi"));
}

TEST_F(CustomerTest, FirstnameListAccumulatesWithoutDuplicatesWhateverTheSurnameCase) {
    zo_CustomerDataManager customers;
    Register(customers, {{"ROSSI", "MARIO"},
                         {"ROSSI", "ANNA"},
                         {"Rossi", "Luca"},
                         {"ROSSINI", "Gioacchino"},
                         {"ROSSI", "MARIO"},
                         {"Verdi", "Pia"}});
    // Unlike the surname list, this list is appended to: "Kept" stays, and names already present
    // are not added again.
    std::vector<std::string> list = {"Kept"};
    // "rossi" matches ROSSI and Rossi whatever the case, but not ROSSINI; this gives MARIO, ANNA,
    // Luca in registration order, and the second MARIO is skipped.
    ASSERT_EQ(customers.GetFirstnameList("rossi", list), 1);
    EXPECT_THAT(list, ElementsAre("Kept", "MARIO", "ANNA", "Luca"));
    ASSERT_EQ(customers.GetFirstnameList("ROSSI", list), 1);
    EXPECT_THAT(list, ElementsAre("Kept", "MARIO", "ANNA", "Luca"));
    ASSERT_EQ(customers.GetFirstnameList("Verdi", list), 1);
    EXPECT_THAT(list, ElementsAre("Kept", "MARIO", "ANNA", "Luca", "Pia"));
    // An unknown surname still answers 1 and leaves the five entries as they were.
    ASSERT_EQ(customers.GetFirstnameList("Nobody", list), 1);
    EXPECT_EQ(list.size(), 5u);
}

TEST_F(CustomerTest, MultipleCustomerMeansTwoWithExactlyTheSameNames) {
    zo_CustomerDataManager customers;
    // Mario is registered first and third; Maria and Marion once each, with Marion as the last
    // record.
    Register(customers, {{"Rossi", "Mario"}, {"Rossi", "Maria"}, {"Rossi", "Mario"}, {"Rossi", "Marion"}});
    EXPECT_TRUE(customers.IsMultipleCustomer("Rossi", "Mario"));
    EXPECT_FALSE(customers.IsMultipleCustomer("Rossi", "Maria"));   // the next record is another Rossi
    EXPECT_FALSE(customers.IsMultipleCustomer("Rossi", "Marion"));  // the last record
    EXPECT_FALSE(customers.IsMultipleCustomer("ROSSI", "MARIO"));
    EXPECT_FALSE(customers.IsMultipleCustomer("Verdi", "Pia"));
}

// A table that cannot be opened: a register that is there but damaged, or a directory that
// cannot be made. Every operation says so, and the damaged file is never replaced.
TEST_F(CustomerTest, WithoutAnOpenTableOperationsFailAndNothingIsReplaced) {
    // The damaged case is a CUSTOMER.DBF whose bytes are not a table; the blocked case is an
    // ordinary file where a directory would be needed, so blocked/sub/ cannot be made.
    const std::string damaged_dir = ws_.root() + "/damaged";
    fs::create_directories(damaged_dir);
    const std::string damaged = damaged_dir + "/CUSTOMER.DBF";
    testing_support::WriteFile(damaged, "not a table, but somebody's register all the same");
    const std::string blocked = ws_.root() + "/blocked";
    std::ofstream(blocked) << "a file where the directory should be";

    for (const std::string& dir : {damaged_dir + "/", blocked + "/sub/"}) {
        // Read again in each pass, so the second case also shows the first pass left the damaged
        // file untouched.
        const std::string before = testing_support::ReadFile(damaged);
        ScopedEnv setting("ZO_CUSTOMERDIR", dir);
        zo_CustomerDataManager customers;
        zo_CustomerData c = Customer("Rossi", "Mario");
        // Writing operations answer -1 and reading ones 0 or false, and no output is filled: the
        // id stays 0 and the list stays empty.
        EXPECT_EQ(customers.AddNewCustomer(c), -1) << dir;
        EXPECT_EQ(c.m_lId, 0) << dir;
        EXPECT_EQ(customers.EditCustomer(1, c), -1) << dir;
        EXPECT_EQ(customers.GetCustomerData(1, c), 0) << dir;
        EXPECT_EQ(customers.GetCustomerData("Rossi", "Mario", c), 0) << dir;
        std::vector<zo_CustomerData> all;
        EXPECT_EQ(customers.GetAllCustomerData(all), 0) << dir;
        EXPECT_TRUE(all.empty()) << dir;
        std::vector<std::string> names = {"stale"};
        EXPECT_EQ(customers.GetSurnameList(names), 0) << dir;
        EXPECT_EQ(customers.GetFirstnameList("Rossi", names), 0) << dir;
        EXPECT_FALSE(customers.IsMultipleCustomer("Rossi", "Mario")) << dir;
        EXPECT_EQ(customers.UpdateArchiveCustomers(nullptr), 0) << dir;
        EXPECT_EQ(testing_support::ReadFile(damaged), before) << dir;
    }
}

}  // namespace
