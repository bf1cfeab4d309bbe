// zo_CustomerDataManager::UpdateArchiveCustomers: the archive of the shop's own formulas keeps,
// in each record, a copy of its customer's name and address as they were when it was saved;
// this brings those copies up to date with the register.
#include <string>

#include "customers/zo_Customers.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

namespace {

// The archive's index on "CUS_ID" (the archive upgrade adds it as the eighth).
constexpr int kArchiveByCustomer = 8;

std::string ArchiveName(const zo_CustomerData& c) { return c.m_sSurname + " " + c.m_sFirstname; }

std::string ArchiveAddress(const zo_CustomerData& c) {
    return c.m_sAddress + " - " + c.m_sZipCode + " - " + c.m_sCity;
}

}  // namespace

int zo_CustomerDataManager::UpdateArchiveCustomers(zo_CustomerData* c) {
    if (OpenCustomerDb() == 0) return 0;
    // A customer without an id is nobody in the register: its texts must not land on the
    // archive records that name no customer.
    if (c != nullptr && c->m_lId <= 0) return 1;
    CZotable tables;  // the default data set
    BorrowedTable archive(tables, tables.Handle(Y_ARCHIVE));
    if (!archive) return 0;
    if (!archive->Lock()) return 0;
    // In customer order when the archive has that index, so each customer is looked up once.
    if (!archive->SelectIdx(kArchiveByCustomer)) archive->SelectIdx(0);
    zo_CustomerData working;
    bool known = true;  // whether `working` holds the texts of the customer the records name
    bool written = true;
    for (archive->Top(); written && !archive->Eof(); archive->Next()) {
        const int32_t id = archive->ReadLong("CUS_ID");
        if (c != nullptr) {
            if (id != c->m_lId) continue;
            working = *c;
        } else if (id != working.m_lId) {
            // A record without customer gets the empty texts; one whose customer is no longer
            // in the register keeps the name it was saved with rather than another customer's.
            working = zo_CustomerData();
            known = id <= 0 || GetCustomerData(id, working) == 1;
            working.m_lId = id;
        }
        if (!known) continue;
        written = archive->WriteString("CUS_ADR", ArchiveAddress(working).c_str()) &&
                  archive->WriteString("CUS_NAME", ArchiveName(working).c_str());
    }
    written = archive->Flush() && written;
    return archive->Unlock() && written ? 1 : 0;
}
