#include "customers/zo_Customers.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/zo_text.h"
#include "customers/customer_table.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/trace.h"
#include "tables/handle_position.h"

namespace {

constexpr const char* kSource = "zo_Customers";

constexpr const char* kIndexNames[] = {"CUSTOMER", "CUSSNAME", "CUSNAMES"};
constexpr const char* kIndexKeys[] = {"ID", "SURNAME", "SURNAME+FIRSTNAME"};
constexpr int kIndexCount = 3;
constexpr int kById = 1;
constexpr int kBySurname = 2;
constexpr int kByNames = 3;

// Texts are read with at most this many characters.
constexpr size_t kTextMax = 80;

// The highest id a five-character field holds.
constexpr int32_t kLastId = 99999;

// The key of index 1, and the text of an id in its field.
std::string IdKey(int32_t id) {
    char key[16];
    std::snprintf(key, sizeof key, "%5ld", static_cast<long>(id));
    return key;
}

// The key of index 3. Each name is cut to its field's width first, as the table stores it:
// a longer name must still find the customer it was registered as.
std::string NamesKey(const std::string& surname, const std::string& firstname) {
    char key[80];
    std::snprintf(key, sizeof key, "%-35.35s%-35.35s", surname.c_str(), firstname.c_str());
    return key;
}

std::string Trimmed(std::string text) {
    Zo_StringTrim(&text, kZoWhiteSpace);
    return text;
}

}  // namespace

zo_CustomerDataManager::zo_CustomerDataManager() { OpenCustomerDb(); }

zo_CustomerDataManager::zo_CustomerDataManager(const zo_CustomerDataManager& other)
    : m_CustomersDb(other.m_CustomersDb) {
    OpenCustomerDb();
}

zo_CustomerDataManager& zo_CustomerDataManager::operator=(const zo_CustomerDataManager& other) {
    if (this != &other) {
        m_CustomersDb.Close();
        m_CustomersDb = other.m_CustomersDb;
        OpenCustomerDb();
    }
    return *this;
}

zo_CustomerDataManager::~zo_CustomerDataManager() = default;

int zo_CustomerDataManager::OpenCustomerDb() {
    if (m_CustomersDb.IsOpen()) return 3;
    const std::string dir = CustomerDirectory();
    // A directory that cannot be made shows up as a table that cannot be made just below.
    if (!platform::IsDirectory(dir)) platform::MakeDirectories(dir);
    if (!m_CustomersDb.SetFiles(dir.c_str(), kCustomerTableName, kIndexCount, kIndexNames, kIndexKeys)) {
        platform::Trace("\n%s ERROR in m_CustomersDb.SetFiles.", kSource);
        return 0;
    }
    // Made only when there is no table file at all: CreateDb replaces a table of that name, and
    // a register that exists but failed to open must never be traded for an empty one. The
    // store puts a new table in place whole, so a creation cut short leaves no table, never
    // half of one.
    if (!m_CustomersDb.Access(0) && !m_CustomersDb.CreateDb(kCustomerFields)) {
        platform::Trace("\n%s ERROR in m_CustomersDb.CreateDb.", kSource);
        return 0;
    }
    if (!m_CustomersDb.Open()) {
        platform::Trace("\n%s ERROR in m_CustomersDb.Open.", kSource);
        return 0;
    }
    return m_CustomersDb.RecCount() > 0 ? 1 : 2;
}

bool zo_CustomerDataManager::SeekId(int32_t id) {
    const std::string key = IdKey(id);
    return m_CustomersDb.SelectIdx(kById) && m_CustomersDb.Seek(key.c_str()) == 1;
}

bool zo_CustomerDataManager::SeekNames(const std::string& surname, const std::string& firstname) {
    const std::string key = NamesKey(surname, firstname);
    return m_CustomersDb.SelectIdx(kByNames) && m_CustomersDb.Seek(key.c_str()) == 1;
}

std::string zo_CustomerDataManager::Text(const char* field) const {
    return Trimmed(m_CustomersDb.Read(field, 1, 1).substr(0, kTextMax));
}

void zo_CustomerDataManager::ReadCustomer(zo_CustomerData& c) const {
    c.m_lId = m_CustomersDb.ReadLong("ID");
    c.m_sSurname = Text("SURNAME");
    c.m_sFirstname = Text("FIRSTNAME");
    c.m_sAddress = Text("ADDRESS");
    c.m_sZipCode = Text("ZIPCODE");
    c.m_sCity = Text("CITY");
    c.m_sEmail = Text("EMAIL");
    c.m_sPhone = Text("PHONE");
}

bool zo_CustomerDataManager::WriteContact(const zo_CustomerData& c) {
    return m_CustomersDb.WriteString("ADDRESS", c.m_sAddress.c_str()) &&
           m_CustomersDb.WriteString("ZIPCODE", c.m_sZipCode.c_str()) &&
           m_CustomersDb.WriteString("CITY", c.m_sCity.c_str()) &&
           m_CustomersDb.WriteString("EMAIL", c.m_sEmail.c_str()) &&
           m_CustomersDb.WriteString("PHONE", c.m_sPhone.c_str());
}

std::string zo_CustomerDataManager::MissingField() const {
    if (!m_CustomersDb.IsOpen()) return "";
    for (const WDBASE_FIELD* field = kCustomerFields; field->name[0] != '\0'; ++field) {
        if (m_CustomersDb.FieldNo(field->name) < 1) return field->name;
    }
    return "";
}

int zo_CustomerDataManager::AddNewCustomer(zo_CustomerData& c) {
    if (!m_CustomersDb.IsOpen()) return -1;
    // Checked before anything is appended: a field found missing halfway would leave a record
    // holding part of the customer, which a second try would then duplicate.
    const std::string missing = MissingField();
    if (!missing.empty()) {
        platform::Trace("\n%s: the customer table has no field %s; no customer added.", kSource,
                        missing.c_str());
        return -1;
    }
    KeptHandlePosition kept(&m_CustomersDb);
    // The file lock covers taking the last id and appending the record under the next one:
    // another program (or another manager here) adding at the same time waits, then sees
    // this record as the last.
    if (!m_CustomersDb.Lock()) {
        platform::Trace("\n%s: the customer table stays locked by another program; no customer added.",
                        kSource);
        return -1;
    }
    const int32_t id =
        m_CustomersDb.SelectIdx(kById) && m_CustomersDb.Bottom() ? m_CustomersDb.ReadLong("ID") + 1 : 1;
    bool added = false;
    if (id > kLastId) {
        // A sixth digit would not fit: the id would be stored as asterisks.
        platform::Trace("\n%s: every customer id up to %ld is taken; no customer added.", kSource,
                        static_cast<long>(kLastId));
    } else {
        const std::string key = IdKey(id);
        added = m_CustomersDb.AppendBlank() && m_CustomersDb.WriteString("ID", key.c_str()) &&
                m_CustomersDb.WriteString("SURNAME", c.m_sSurname.c_str()) &&
                m_CustomersDb.WriteString("FIRSTNAME", c.m_sFirstname.c_str()) && WriteContact(c) &&
                m_CustomersDb.Flush();
    }
    added = m_CustomersDb.Unlock() && added;
    if (!added) return -1;
    c.m_lId = id;
    return 0;
}

int zo_CustomerDataManager::EditCustomer(int32_t id, zo_CustomerData& c) {
    if (!m_CustomersDb.IsOpen()) return -1;
    KeptHandlePosition kept(&m_CustomersDb);
    if (!SeekId(id)) return -1;
    return WriteContact(c) && m_CustomersDb.Flush() ? 0 : -1;
}

int zo_CustomerDataManager::GetCustomerData(int32_t id, zo_CustomerData& c) {
    if (!m_CustomersDb.IsOpen()) return 0;
    KeptHandlePosition kept(&m_CustomersDb);
    if (!SeekId(id)) return 0;
    ReadCustomer(c);
    return 1;
}

int zo_CustomerDataManager::GetCustomerData(std::string surname, std::string firstname, zo_CustomerData& c) {
    if (!m_CustomersDb.IsOpen()) return 0;
    KeptHandlePosition kept(&m_CustomersDb);
    if (!SeekNames(surname, firstname)) return 0;
    ReadCustomer(c);
    return 1;
}

int zo_CustomerDataManager::GetAllCustomerData(std::vector<zo_CustomerData>& list) {
    if (!m_CustomersDb.IsOpen()) return 0;
    KeptHandlePosition kept(&m_CustomersDb);
    m_CustomersDb.SelectIdx(0);
    for (m_CustomersDb.Top(); !m_CustomersDb.Eof(); m_CustomersDb.Next()) ReadCustomer(list.emplace_back());
    return 0;
}

int zo_CustomerDataManager::GetSurnameList(std::vector<std::string>& list) {
    if (!m_CustomersDb.IsOpen()) return 0;
    list.clear();
    KeptHandlePosition kept(&m_CustomersDb);
    m_CustomersDb.SelectIdx(kBySurname);
    std::set<std::string> seen;
    for (m_CustomersDb.Top(); !m_CustomersDb.Eof(); m_CustomersDb.Next()) {
        std::string surname = Text("SURNAME");
        if (seen.insert(surname).second) list.push_back(std::move(surname));
    }
    return 1;
}

int zo_CustomerDataManager::GetFirstnameList(std::string surname, std::vector<std::string>& list) {
    if (!m_CustomersDb.IsOpen()) return 0;
    surname = Trimmed(std::move(surname));
    KeptHandlePosition kept(&m_CustomersDb);
    // Surnames are stored as they were typed ("Rossi", "ROSSI"), and the index orders them by
    // their bytes, so the spellings of one name lie apart in it: the whole index is walked.
    m_CustomersDb.SelectIdx(kBySurname);
    for (m_CustomersDb.Top(); !m_CustomersDb.Eof(); m_CustomersDb.Next()) {
        if (!platform::EqualsIgnoringCase(Text("SURNAME"), surname)) continue;
        std::string firstname = Text("FIRSTNAME");
        if (std::find(list.begin(), list.end(), firstname) == list.end())
            list.push_back(std::move(firstname));
    }
    return 1;
}

bool zo_CustomerDataManager::IsMultipleCustomer(std::string surname, std::string firstname) {
    if (!m_CustomersDb.IsOpen()) return false;
    KeptHandlePosition kept(&m_CustomersDb);
    if (!SeekNames(surname, firstname)) return false;
    const std::string found = m_CustomersDb.Read("SURNAME", 0, 0) + m_CustomersDb.Read("FIRSTNAME", 0, 0);
    return m_CustomersDb.Next() && !m_CustomersDb.Eof() &&
           m_CustomersDb.Read("SURNAME", 0, 0) + m_CustomersDb.Read("FIRSTNAME", 0, 0) == found;
}
