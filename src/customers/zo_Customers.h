#pragma once
// The shop's customer register: the table CUSTOMER in the customer directory
// (customer_table.h), made when missing. A job names its customer by id; the archive of
// the shop's own formulas keeps copies of the customer's name and address, which
// UpdateArchiveCustomers refreshes.
//
// Several programs may add customers to one register at once: a new id is taken and its
// record appended under the table's file lock, so no two customers get the same id.
#include <cstdint>
#include <string>
#include <vector>

#include "customers/customer_data.h"
#include "store/wdbase.h"

class zo_CustomerDataManager {
  public:
    // Opens the register, creating the directory and the table when they are missing.
    zo_CustomerDataManager();
    // A copy is bound to the same table and opens it on its own handle.
    zo_CustomerDataManager(const zo_CustomerDataManager& other);
    zo_CustomerDataManager& operator=(const zo_CustomerDataManager& other);
    ~zo_CustomerDataManager();  // closes the table

    // Registers `c` under the next free id (1 for the first customer) and sets `c`'s id to it.
    // 0 when done; -1 when the table is not open, lacks one of the register's fields, no id is
    // left (ids have five digits) or the record could not be written (`c` then keeps its id).
    // A refused customer leaves no record behind, so adding it again adds it once.
    int AddNewCustomer(zo_CustomerData& c);
    // The first of the register's fields the open table lacks, "" when it has them all (or is
    // not open).
    std::string MissingField() const;
    // Writes `c`'s address, zip code, city, e-mail and phone into customer `id`; surname and
    // first name never change. 0 when done, -1 when the table is not open, `id` is not found
    // or the record could not be written.
    int EditCustomer(int32_t id, zo_CustomerData& c);

    // 1 and all eight fields of customer `id`; 0 (and `c` unchanged) when there is none.
    int GetCustomerData(int32_t id, zo_CustomerData& c);
    // The same for the first customer with exactly this surname and first name.
    int GetCustomerData(std::string surname, std::string firstname, zo_CustomerData& c);
    // Appends every customer, in the order they were registered. 0 (also when the table is
    // not open).
    int GetAllCustomerData(std::vector<zo_CustomerData>& list);
    // Empties `list`, then adds every distinct surname in surname order. 1; 0 when the table
    // is not open.
    int GetSurnameList(std::vector<std::string>& list);
    // Appends the first names of the customers called `surname` (without regard to ASCII
    // case) that `list` does not hold yet; `list` is not emptied first. 1; 0 when the table
    // is not open.
    int GetFirstnameList(std::string surname, std::vector<std::string>& list);
    // True when at least two customers have exactly this surname and first name.
    bool IsMultipleCustomer(std::string surname, std::string firstname);

    // Refreshes the customer texts (CUS_NAME, CUS_ADR) of the default data set's archive from
    // the register: only the records of customer `c` (with `c`'s texts) when `c` is given,
    // else every record from its customer's register entry. 1 when done; 0 when the register
    // or the archive cannot be opened or a record could not be written.
    int UpdateArchiveCustomers(zo_CustomerData* c);

    // Whether the register's table is open (it opens on construction).
    bool IsOpen() const { return m_CustomersDb.IsOpen() != 0; }

  private:
    // 3 already open, 1 opened with customers, 2 opened empty, 0 failed (traced).
    int OpenCustomerDb();
    bool SeekId(int32_t id);
    bool SeekNames(const std::string& surname, const std::string& firstname);
    // A text field of the current record, trimmed at both ends.
    std::string Text(const char* field) const;
    void ReadCustomer(zo_CustomerData& c) const;
    bool WriteContact(const zo_CustomerData& c);

    Wdbase m_CustomersDb;
};
