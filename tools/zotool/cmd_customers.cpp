// `zotool customers list [--json]` and `zotool customers add`: the shop's customer register.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "customers/customer_table.h"
#include "customers/zo_Customers.h"
#include "platform/file_system.h"
#include "zotool/aligned_table.h"
#include "zotool/command_registry.h"
#include "zotool/json_list.h"
#include "zotool/shown_path.h"
#include "zotool/terminal_text.h"

namespace {

// Both are filled by CLI11 while it parses the options; RunList and RunAdd read them afterwards,
// so parsing must come first.
bool json = false;
// Holds the options given to `add`. RunAdd prints its m_lId after AddNewCustomer has succeeded.
zo_CustomerData added;

struct Column {
    const char* title;
    // A pointer to member, so one loop can take a column's text from any customer record.
    std::string zo_CustomerData::*text;
};

// What the listing shows of each customer besides its id (the JSON gives every field).
const Column kColumns[] = {
    {"SURNAME", &zo_CustomerData::m_sSurname}, {"FIRST NAME", &zo_CustomerData::m_sFirstname},
    {"CITY", &zo_CustomerData::m_sCity},       {"PHONE", &zo_CustomerData::m_sPhone},
    {"E-MAIL", &zo_CustomerData::m_sEmail},
};

// The id right-aligned in five columns, as the register stores it.
std::string IdColumn(const std::string& id) {
    // Example: "42" gives "   42". An id longer than five is not cut: min keeps 5 − size from
    // going below zero, which would wrap around in size_t.
    return std::string(5 - std::min<size_t>(5, id.size()), ' ') + id;
}

void PrintTable(const std::vector<zo_CustomerData>& list) {
    // The heading "ID" is right-aligned the same way as the ids below it.
    std::vector<std::vector<std::string>> lines = {{IdColumn("ID")}};
    for (const Column& column : kColumns) lines[0].push_back(column.title);
    for (const zo_CustomerData& c : list) {
        // Starts each row with a single cell holding the id; the kColumns texts follow.
        std::vector<std::string>& line = lines.emplace_back(1, IdColumn(std::to_string(c.m_lId)));
        for (const Column& column : kColumns) line.push_back(zotool::ShownText(c.*column.text));
    }
    PrintAlignedTable(lines);
}

void PrintJson(const std::vector<zo_CustomerData>& list) {
    std::vector<std::string> objects;
    for (const zo_CustomerData& c : list) {
        // The JSON carries every field, including address and zip code, which the table leaves
        // out.
        objects.push_back(
            "{\"id\": " + std::to_string(c.m_lId) + ", \"surname\": " + zotool::JsonText(c.m_sSurname) +
            ", \"firstname\": " + zotool::JsonText(c.m_sFirstname) + ", \"address\": " +
            zotool::JsonText(c.m_sAddress) + ", \"zipcode\": " + zotool::JsonText(c.m_sZipCode) +
            ", \"city\": " + zotool::JsonText(c.m_sCity) + ", \"email\": " + zotool::JsonText(c.m_sEmail) +
            ", \"phone\": " + zotool::JsonText(c.m_sPhone) + "}");
    }
    PrintJsonList(objects);
}

// Only reads: a workstation without a register is left as it was found.
int RunList() {
    std::vector<zo_CustomerData> list;
    // Opens the register only if its file exists. Without it the list stays empty, and text mode
    // prints the "No customers" line.
    if (platform::FileExists(CustomerTableFile())) {
        zo_CustomerDataManager customers;
        if (!customers.IsOpen()) {
            std::fprintf(stderr, "zotool customers list: cannot read %s (--trace shows why)\n",
                         zotool::ShownPath(CustomerTableFile()).c_str());
            return 1;
        }
        customers.GetAllCustomerData(list);
    }
    if (json) {
        PrintJson(list);
    } else if (list.empty()) {
        std::printf("No customers registered in %s.\n", zotool::ShownPath(CustomerDirectory()).c_str());
    } else {
        PrintTable(list);
    }
    return 0;
}

int RunAdd() {
    zo_CustomerDataManager customers;
    // Checked before opening: a register lacking a field is refused by name rather than given a
    // customer with a field left out.
    const std::string missing = customers.MissingField();
    if (!missing.empty()) {
        std::fprintf(stderr, "zotool customers add: %s has no field %s; no customer added\n",
                     zotool::ShownPath(CustomerTableFile()).c_str(), missing.c_str());
        return 1;
    }
    // Any nonzero result from AddNewCustomer is taken as failure.
    if (!customers.IsOpen() || customers.AddNewCustomer(added) != 0) {
        std::fprintf(stderr, "zotool customers add: cannot add the customer to %s (--trace shows why)\n",
                     zotool::ShownPath(CustomerTableFile()).c_str());
        return 1;
    }
    std::printf("%ld\n", static_cast<long>(added.m_lId));
    return 0;
}

// The text typed (UTF-8) becomes the text stored, in the register's code page; refused when the
// code page lacks one of its characters, or when it is longer than its field (it would be cut
// without a word).
CLI::Validator StoredInField(const char* field) {
    // The limit is the length of the register's field, so each option is held to its own column.
    const size_t width = static_cast<size_t>(CustomerFieldLength(field));
    return CLI::Validator(
        [width](std::string& text) {
            // No value means that the register's code page has no character for some part of the
            // typed text.
            const std::optional<std::string> stored = zotool::StoredFromTyped(text);
            if (!stored) return std::string("holds a character the customer table cannot store");
            // Compares the length of the converted text, not of the typed UTF-8, with the field.
            if (stored->size() > width) return "at most " + std::to_string(width) + " characters";
            // The transform replaces the typed text, so `added` receives it already in the
            // register's form.
            text = *stored;
            return std::string();
        },
        "TEXT", "fits its field");
}

CLI::Validator NotBlank() {
    return CLI::Validator(
        [](std::string& text) {
            // An empty text also counts as blank, since it has no character other than space or
            // tab.
            return text.find_first_not_of(" \t") == std::string::npos ? "may not be blank" : std::string();
        },
        "", "not blank");
}

zotool::CommandRegistrar registrar("customers", "List or add the shop's customers", [](CLI::App& customers) {
    // At most one subcommand; `customers` alone is accepted too.
    customers.require_subcommand(0, 1);
    CLI::App* list = customers.add_subcommand("list", "List the registered customers");
    list->add_flag("--json", json, "one JSON array of every customer with all fields");
    zotool::SetAction(*list, RunList);

    CLI::App* add = customers.add_subcommand("add", "Register a customer; prints its new id");
    // Surname and first name are required and may not be blank. The other fields may be left out.
    add->add_option("--surname", added.m_sSurname, "surname")
        ->required()
        ->check(NotBlank())
        ->transform(StoredInField("SURNAME"));
    add->add_option("--firstname", added.m_sFirstname, "first name")
        ->required()
        ->check(NotBlank())
        ->transform(StoredInField("FIRSTNAME"));
    // A field left out keeps whatever `added` already holds for it.
    add->add_option("--address", added.m_sAddress, "street address")->transform(StoredInField("ADDRESS"));
    add->add_option("--zip", added.m_sZipCode, "zip code")->transform(StoredInField("ZIPCODE"));
    add->add_option("--city", added.m_sCity, "city")->transform(StoredInField("CITY"));
    add->add_option("--email", added.m_sEmail, "e-mail address")->transform(StoredInField("EMAIL"));
    add->add_option("--phone", added.m_sPhone, "phone number")->transform(StoredInField("PHONE"));
    zotool::SetAction(*add, RunAdd);
});

}  // namespace
