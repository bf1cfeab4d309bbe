// `zotool customers list` and `zotool customers add`: the register as a person sees it, as JSON,
// and the command lines refused before anything is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/dataset_builder.h"
#include "support/scoped_env.h"
#include "zotool_run.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using zotool_test::Outcome;
using zotool_test::Zotool;

// Each test runs zotool against its own scratch workstation, which zotool finds through ZO_ROOT.
// customer_dir_ holds ZO_CUSTOMERDIR at no value for the fixture's lifetime, so a setting in the
// calling shell cannot move the register. The last test sets it again in its own narrower scope.
class ZotoolCustomers : public ::testing::Test {
  protected:
    testing_support::ScopedWorkstation ws_;  // zotool inherits its ZO_ROOT
    testing_support::ScopedEnv customer_dir_{"ZO_CUSTOMERDIR", std::nullopt};
};

// Listing only reads. The plain message names both the host path and the stored DOS form of the
// default register directory, and the JSON form is an empty array. The final check proves the
// drive directory "c" under the root was never made.
TEST_F(ZotoolCustomers, ListingAnEmptyWorkstationCreatesNothing) {
    Outcome run = Zotool("customers list");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "No customers registered in " + ws_.root() + "/c/wuser/ (stored as c:\\wuser\\).\n");
    run = Zotool("customers list --json");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "[]\n");
    EXPECT_FALSE(fs::exists(ws_.root() + "/c"));
}

// Ids are handed out in order from 1 and printed alone on a line. Column widths follow the longest
// value plus two spaces: the 15-character hyphenated surname widens SURNAME to 17. An empty phone
// in the middle is padded, while an empty last field leaves no trailing spaces.
TEST_F(ZotoolCustomers, AddPrintsTheNewIdAndListShowsAnAlignedTable) {
    Outcome run = Zotool("customers add --surname Rossi --firstname Mario --city Roma --phone '06 123'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "1\n");
    run = Zotool(
        "customers add --surname Bianchi-Ferrari --firstname Anna --address 'Via Po 2' --zip 10123 "
        "--city Torino --email anna@example.com");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "2\n");
    EXPECT_TRUE(fs::exists(ws_.root() + "/c/wuser/CUSTOMER.DBF"));

    run = Zotool("customers list");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out,
              "   ID  SURNAME          FIRST NAME  CITY    PHONE   E-MAIL\n"
              "    1  Rossi            Mario       Roma    06 123\n"
              "    2  Bianchi-Ferrari  Anna        Torino          anna@example.com\n");
}

// Text is typed and shown in UTF-8 and stored in the workstation's code page (1252 here): "Zoë" is
// stored as the three bytes Zo\xEB and shown back as typed, in aligned columns; control characters
// are shown escaped, in the table and in the JSON. The bytes come from printf: the shell is sh.
TEST_F(ZotoolCustomers, TextIsTypedAndShownInUtf8AndStoredInTheCodePage) {
    // The command goes through sh, so each $(printf ...) hands zotool raw UTF-8 bytes or a real
    // tab. The single quotes keep the double quote in the surname literal.
    ASSERT_EQ(Zotool("customers add --surname 'O\"Brien' --firstname \"$(printf 'Zo\303\253')\" "
                     "--address \"$(printf 'tab\there')\" --city \"$(printf 'K\303\266ln')\"")
                  .status,
              0);
    // The register file is read raw to check the code-page conversion. The trailing space in each
    // search is the padding of the fixed-width field, so a match shows that the single-byte form
    // ends the stored value.
    std::ifstream table(ws_.root() + "/c/wuser/CUSTOMER.DBF", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(table), {}};
    EXPECT_NE(bytes.find("Zo\xEB "), std::string::npos) << "one byte for the e with diaeresis";
    EXPECT_NE(bytes.find("K\xF6ln "), std::string::npos);

    Outcome run = Zotool("customers list --json");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out,
              "[\n{\"id\": 1, \"surname\": \"O\\\"Brien\", \"firstname\": \"Zo\xC3\xAB\", \"address\": "
              "\"tab\\u0009here\", \"zipcode\": \"\", \"city\": \"K\xC3\xB6ln\", \"email\": \"\", "
              "\"phone\": \"\"}\n]\n");
    // Widths count characters, not bytes. The three-character first name takes 9 spaces to fill
    // the 12 columns of FIRST NAME (10 + 2), although it is four bytes long. The address has no
    // column in the table.
    run = Zotool("customers list");
    EXPECT_EQ(run.out,
              "   ID  SURNAME  FIRST NAME  CITY  PHONE  E-MAIL\n"
              "    1  O\"Brien  Zo\xC3\xAB         K\xC3\xB6ln\n");

    // Bytes that are no UTF-8, and a character code page 1252 lacks, are refused, not stored.
    for (const char* typed : {"$(printf 'K\366ln')", "$(printf '\320\226')"}) {
        // An exit status above 1 marks refused input, as opposed to the 1 of a failed write in the
        // last test. The JSON check after the loop confirms neither value reached the register.
        run = Zotool(std::string("customers add --surname Verdi --firstname \"") + typed + "\"");
        EXPECT_GT(run.status, 1) << typed;
        EXPECT_THAT(run.out, HasSubstr("holds a character the customer table cannot store")) << typed;
    }
    EXPECT_THAT(Zotool("customers list --json").out, Not(HasSubstr("Verdi")));
}

// Each case fails validation before any file is touched: a missing required option, a value of
// only spaces, and values longer than their field (16 characters against the 15 allowed for --zip,
// and an e-mail over 35). No c directory afterwards means nothing was created.
TEST_F(ZotoolCustomers, RefusedCommandLinesAddNothing) {
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--surname Rossi", "--firstname is required"},
        {"--surname '  ' --firstname Mario", "--surname: may not be blank"},
        {"--surname Rossi --firstname Mario --zip 1234567890123456", "--zip: at most 15 characters"},
        {"--surname Rossi --firstname Mario --city Roma --email 'a-very-long-address@some-shop.example.com'",
         "--email: at most 35 characters"},
    };
    for (const auto& c : cases) {
        const Outcome run = Zotool(std::string("customers add ") + c.arguments);
        EXPECT_GT(run.status, 1) << c.arguments << "\n" << run.out;
        EXPECT_THAT(run.out, HasSubstr(c.says)) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(ws_.root() + "/c"));
}

// The trailing slash in the setting makes dir + "CUSTOMER.DBF" the exact table path. The second
// setting points below a plain file, so the write fails with status 1 and one line naming the full
// target path.
TEST_F(ZotoolCustomers, TheSettingMovesTheRegisterAndAFailureSaysWhere) {
    const std::string dir = ws_.root() + "/shop/customers/";
    testing_support::ScopedEnv setting("ZO_CUSTOMERDIR", dir);
    Outcome run = Zotool("customers add --surname Verdi --firstname Pia");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::exists(dir + "CUSTOMER.DBF"));

    const std::string blocked = ws_.root() + "/blocked";
    // blocked is a regular file, so blocked/customers/ cannot be created beneath it.
    std::ofstream(blocked) << "a file where the directory should be";
    testing_support::ScopedEnv unusable("ZO_CUSTOMERDIR", blocked + "/customers/");
    run = Zotool("customers add --surname Verdi --firstname Pia");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "zotool customers add: cannot add the customer to " + blocked +
                           "/customers/CUSTOMER.DBF (--trace shows why)\n");
}

}  // namespace
