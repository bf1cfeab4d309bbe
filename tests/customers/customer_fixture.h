#pragma once
// A workstation in a temporary directory whose customer register lies in its default place
// (C:\WUSER\, below ZO_ROOT), and a short way to write customers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "customers/customer_data.h"
#include "customers/zo_Customers.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace customers_test {

class CustomerTest : public ::testing::Test {
  protected:
    testing_support::ScopedWorkstation ws_;
    testing_support::ScopedEnv customer_dir_{"ZO_CUSTOMERDIR", std::nullopt};

    std::string TableFile() const { return ws_.root() + "/c/wuser/CUSTOMER.DBF"; }
};

inline zo_CustomerData Customer(std::string surname, std::string firstname, std::string city = "",
                                std::string phone = "") {
    zo_CustomerData c;
    c.m_sSurname = std::move(surname);
    c.m_sFirstname = std::move(firstname);
    c.m_sCity = std::move(city);
    c.m_sPhone = std::move(phone);
    return c;
}

// Registers a customer for each (surname, first name), in order.
inline void Register(zo_CustomerDataManager& customers,
                     std::initializer_list<std::pair<const char*, const char*>> names) {
    for (const auto& [surname, firstname] : names) {
        zo_CustomerData c = Customer(surname, firstname);
        ASSERT_EQ(customers.AddNewCustomer(c), 0) << surname << " " << firstname;
    }
}

}  // namespace customers_test
