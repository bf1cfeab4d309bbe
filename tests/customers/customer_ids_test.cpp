// Customer ids stay unique when several programs, or several managers of one program, add
// customers to one register at once, and a failure or a kill while the register is made or a
// customer added leaves a register that opens with what was added before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "customer_fixture.h"
#include "customers/zo_Customers.h"
#include "support/faulty_file_system.h"

namespace {

namespace fs = std::filesystem;
using customers_test::Customer;
using customers_test::CustomerTest;
using testing_support::FaultyFileSystem;

std::vector<int32_t> RegisteredIds() {
    zo_CustomerDataManager customers;
    std::vector<zo_CustomerData> all;
    customers.GetAllCustomerData(all);
    std::vector<int32_t> ids;
    for (const zo_CustomerData& c : all) ids.push_back(c.m_lId);
    return ids;
}

std::vector<int32_t> OneTo(int32_t n) {
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= n; ++id) ids.push_back(id);
    return ids;
}

TEST_F(CustomerTest, TwoManagersAddingInTurnNeverShareAnId) {
    zo_CustomerDataManager first;
    zo_CustomerDataManager second(first);  // its own handle on the same table
    std::set<int32_t> ids;
    for (int i = 0; i < 10; ++i) {
        zo_CustomerData a = Customer("First", std::to_string(i));
        zo_CustomerData b = Customer("Second", std::to_string(i));
        ASSERT_EQ(first.AddNewCustomer(a), 0);
        ASSERT_EQ(second.AddNewCustomer(b), 0);
        EXPECT_TRUE(ids.insert(a.m_lId).second) << a.m_lId;
        EXPECT_TRUE(ids.insert(b.m_lId).second) << b.m_lId;
    }
    EXPECT_EQ(RegisteredIds(), OneTo(20));
    zo_CustomerData found;
    ASSERT_EQ(first.GetCustomerData("Second", "9", found), 1);  // sees the other's customers
    EXPECT_EQ(found.m_lId, 20);
}

TEST_F(CustomerTest, ProgramsAddingAtOnceNeverShareAnId) {
    { zo_CustomerDataManager made; }  // the register exists before the programs start
    constexpr int kPrograms = 4;
    constexpr int kEach = 15;
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            {
                zo_CustomerDataManager customers;
                for (int i = 0; i < kEach; ++i) {
                    zo_CustomerData c = Customer("Program" + std::to_string(p), std::to_string(i));
                    if (customers.AddNewCustomer(c) != 0) ++failures;
                }
            }
            _exit(failures);
        }
        programs.push_back(pid);
    }
    for (pid_t pid : programs) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(RegisteredIds(), OneTo(kPrograms * kEach));
}

TEST_F(CustomerTest, NoIdIsGivenBeyondFiveDigits) {
    {
        zo_CustomerDataManager customers;
        zo_CustomerData first = Customer("First", "One");
        ASSERT_EQ(customers.AddNewCustomer(first), 0);
    }
    // Another program numbered a customer 99999.
    Wdbase db;
    const char* names[] = {"CUSTOMER", "CUSSNAME", "CUSNAMES"};
    const char* keys[] = {"ID", "SURNAME", "SURNAME+FIRSTNAME"};
    ASSERT_TRUE(db.SetFiles("C:\\WUSER\\", "CUSTOMER", 3, names, keys));
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.AppendBlank());
    ASSERT_TRUE(db.WriteString("ID", "99999"));
    ASSERT_TRUE(db.Close());

    zo_CustomerDataManager customers;
    zo_CustomerData c = Customer("Too", "Many");
    EXPECT_EQ(customers.AddNewCustomer(c), -1);
    EXPECT_EQ(c.m_lId, 0);
    EXPECT_EQ(RegisteredIds(), (std::vector<int32_t>{1, 99999}));
}

// Every store call of making the register and of adding a customer, made to fail or to be
// the one a kill stops the program at. `work` runs with the fault armed; then the next program
// must open the register, find the customer `kept` (when given) that `setup` added first, and add
// to it under an id of its own.
void SweepFaults(const std::string& dir, const std::function<void()>& setup,
                 const std::function<void()>& work, const char* kept) {
    for (const FaultyFileSystem::Fault fault :
         {FaultyFileSystem::Fault::kFail, FaultyFileSystem::Fault::kCrash}) {
        for (int call = 1;; ++call) {
            SCOPED_TRACE("call " + std::to_string(call) +
                         (fault == FaultyFileSystem::Fault::kCrash ? " (kill)" : ""));
            fs::remove_all(dir);
            setup();
            bool fired = false;
            {
                FaultyFileSystem files;
                files.Arm(call, fault);
                work();  // its handles close here, as a dying program's do
                fired = files.Fired();
            }
            std::vector<zo_CustomerData> before;
            {
                zo_CustomerDataManager next;
                next.GetAllCustomerData(before);
                zo_CustomerData after = Customer("After", "Fault");
                ASSERT_EQ(next.AddNewCustomer(after), 0);
                EXPECT_EQ(after.m_lId, static_cast<int32_t>(before.size()) + 1);
            }
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(before[i].m_lId, static_cast<int32_t>(i) + 1);
            if (kept != nullptr) {
                ASSERT_FALSE(before.empty());
                EXPECT_EQ(before[0].m_sSurname, kept);
            }
            if (!fired) break;
        }
    }
}

TEST_F(CustomerTest, AFaultWhileMakingTheRegisterLeavesNoneOrAWholeOne) {
    SweepFaults(
        ws_.root() + "/c/wuser", [] {},
        [] {
            zo_CustomerDataManager customers;
            zo_CustomerData first = Customer("First", "One");
            customers.AddNewCustomer(first);
        },
        nullptr);
}

TEST_F(CustomerTest, AFaultWhileAddingKeepsTheCustomersAddedBefore) {
    SweepFaults(
        ws_.root() + "/c/wuser",
        [] {
            zo_CustomerDataManager customers;
            zo_CustomerData kept = Customer("Kept", "One");
            ASSERT_EQ(customers.AddNewCustomer(kept), 0);
        },
        [] {
            zo_CustomerDataManager customers;
            zo_CustomerData faulted = Customer("Faulted", "Two");
            customers.AddNewCustomer(faulted);
        },
        "Kept");
}

}  // namespace
