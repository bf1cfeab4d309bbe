// `zotool customers list [--json]` and `zotool customers add`: the shop's customer register.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "customers/customer_table.h"
#include "customers/zo_Customers.h"
#include "platform/file_system.h"
#include "zotool/command_registry.h"
#include "zotool/shown_path.h"
#include "zotool/table_json.h"

namespace {

bool json = false;
zo_CustomerData added;

struct Column {
    const char* title;
    std::string zo_CustomerData::*text;
};

// What the listing shows of each customer besides its id (the JSON gives every field).
const Column kColumns[] = {
    {"SURNAME", &zo_CustomerData::m_sSurname}, {"FIRST NAME", &zo_CustomerData::m_sFirstname},
    {"CITY", &zo_CustomerData::m_sCity},       {"PHONE", &zo_CustomerData::m_sPhone},
    {"E-MAIL", &zo_CustomerData::m_sEmail},
};

void PrintTable(const std::vector<zo_CustomerData>& list) {
    std::vector<size_t> widths;
    for (const Column& column : kColumns) {
        size_t width = std::string(column.title).size();
        for (const zo_CustomerData& c : list) width = std::max(width, (c.*column.text).size());
        widths.push_back(width);
    }
    auto print_row = [&widths](const std::string& id, const std::vector<std::string>& texts) {
        std::string line = std::string(5 - std::min<size_t>(5, id.size()), ' ') + id;
        for (size_t i = 0; i < texts.size(); ++i)
            line += "  " + texts[i] + std::string(widths[i] - texts[i].size(), ' ');
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    };
    std::vector<std::string> titles;
    for (const Column& column : kColumns) titles.push_back(column.title);
    print_row("ID", titles);
    for (const zo_CustomerData& c : list) {
        std::vector<std::string> texts;
        for (const Column& column : kColumns) texts.push_back(c.*column.text);
        print_row(std::to_string(c.m_lId), texts);
    }
}

void PrintJson(const std::vector<zo_CustomerData>& list) {
    std::printf("[");
    for (size_t i = 0; i < list.size(); ++i) {
        const zo_CustomerData& c = list[i];
        std::printf(
            "%s\n{\"id\": %ld, \"surname\": %s, \"firstname\": %s, \"address\": %s, \"zipcode\": %s, "
            "\"city\": %s, "
            "\"email\": %s, \"phone\": %s}",
            i == 0 ? "" : ",", static_cast<long>(c.m_lId), zotool::JsonString(c.m_sSurname).c_str(),
            zotool::JsonString(c.m_sFirstname).c_str(), zotool::JsonString(c.m_sAddress).c_str(),
            zotool::JsonString(c.m_sZipCode).c_str(), zotool::JsonString(c.m_sCity).c_str(),
            zotool::JsonString(c.m_sEmail).c_str(), zotool::JsonString(c.m_sPhone).c_str());
    }
    std::printf("%s]\n", list.empty() ? "" : "\n");
}

// Only reads: a workstation without a register is left as it was found.
int RunList() {
    std::vector<zo_CustomerData> list;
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
    if (!customers.IsOpen() || customers.AddNewCustomer(added) != 0) {
        std::fprintf(stderr, "zotool customers add: cannot add the customer to %s (--trace shows why)\n",
                     zotool::ShownPath(CustomerTableFile()).c_str());
        return 1;
    }
    std::printf("%ld\n", static_cast<long>(added.m_lId));
    return 0;
}

// A text longer than its field would be cut without a word.
CLI::Validator FitsField(const char* field) {
    const size_t width = static_cast<size_t>(CustomerFieldLength(field));
    return CLI::Validator(
        [width](std::string& text) {
            return text.size() <= width ? std::string() : "at most " + std::to_string(width) + " characters";
        },
        "TEXT", "fits its field");
}

CLI::Validator NotBlank() {
    return CLI::Validator(
        [](std::string& text) {
            return text.find_first_not_of(" \t") == std::string::npos ? "may not be blank" : std::string();
        },
        "", "not blank");
}

zotool::CommandRegistrar registrar("customers", "List or add the shop's customers", [](CLI::App& customers) {
    customers.require_subcommand(0, 1);
    CLI::App* list = customers.add_subcommand("list", "List the registered customers");
    list->add_flag("--json", json, "one JSON array of every customer with all fields");
    zotool::SetAction(*list, RunList);

    CLI::App* add = customers.add_subcommand("add", "Register a customer; prints its new id");
    add->add_option("--surname", added.m_sSurname, "surname")
        ->required()
        ->check(NotBlank() & FitsField("SURNAME"));
    add->add_option("--firstname", added.m_sFirstname, "first name")
        ->required()
        ->check(NotBlank() & FitsField("FIRSTNAME"));
    add->add_option("--address", added.m_sAddress, "street address")->check(FitsField("ADDRESS"));
    add->add_option("--zip", added.m_sZipCode, "zip code")->check(FitsField("ZIPCODE"));
    add->add_option("--city", added.m_sCity, "city")->check(FitsField("CITY"));
    add->add_option("--email", added.m_sEmail, "e-mail address")->check(FitsField("EMAIL"));
    add->add_option("--phone", added.m_sPhone, "phone number")->check(FitsField("PHONE"));
    zotool::SetAction(*add, RunAdd);
});

}  // namespace
