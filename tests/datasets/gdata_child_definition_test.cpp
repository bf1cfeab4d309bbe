// A child's identity and its definition file: what makes a child valid, what reading takes from
// the file, and what writing puts into it, including when a write fails midway.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "child_definition_fixture.h"
#include "registry/directories.h"
#include "support/faulty_file_system.h"
#include "support/file_bytes.h"

namespace {

using child_test::CardValue;
using child_test::ChildDefinitionTest;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Section, empty table and spare: the ten blanks between a data-set card's section and its key.
const std::string kDataSet = "00000000" + std::string(10, ' ');
// Section of the data-set level, where the DIR_FROM, DIR_TO, GDT_DESC and GDT_ID cards sit.
const std::string kDataSetSection = "00000000";
// Eight blanks: the table column of a card that names no table.
const std::string kNoTable(8, ' ');
const std::string kIdKey = Zo_GDataChild::kGdtId;

// Sorting lets a comparison ignore the order in which cards are kept.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A line end follows every line, the last included, as Write puts them in the file.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(ChildDefinitionTest, InitNeedsThreeTextsTwoDirectoriesAndAParentWithADataId) {
    struct Case {
        const char* from;
        const char* to;
        const char* descr;
    };
    // Refused: from and to naming one directory, whatever the case or trailing backslash; any
    // empty text; a parent directory holding no data set.
    const Case refused[] = {
        {"C:\\GDATA\\01\\", "c:\\gdata\\01", "1.00  Child"},  // the same directory in other case
        {"C:\\GDATA\\01", "C:\\GDATA\\01\\", "1.00  Child"},
        {"", kChild, "1.00  Child"},
        {kParent, "", "1.00  Child"},
        {kParent, kChild, ""},
        {"C:\\GDATA\\NONE\\", kChild, "1.00  Child"},  // no data set there
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Zo_GDataChild child;
        // A valid Init first, so the failed one must be seen to clear it: GetInfo still succeeds
        // but gives empty texts and no own id.
        ASSERT_TRUE(child.Init(kParent, kChild, "1.00  Child", true));
        EXPECT_FALSE(child.Init(c.from, c.to, c.descr, true));
        EXPECT_FALSE(child.IsValid());
        std::string from = "x", to = "x", descr = "x";
        bool own_id = true;
        EXPECT_TRUE(child.GetInfo(&from, &to, &descr, &own_id));
        EXPECT_EQ(from + to + descr, "");
        EXPECT_FALSE(own_id);
    }

    Zo_GDataChild child;
    // Accepted directories come back with a trailing backslash added.
    ASSERT_TRUE(child.Init("C:\\GDATA\\01", "C:\\GDATA\\CHILD", "1.00  Child", true));
    std::string from, to, descr;
    bool own_id = false;
    child.GetInfo(&from, &to, &descr, &own_id);
    EXPECT_EQ(from, "C:\\GDATA\\01\\");
    EXPECT_EQ(to, "C:\\GDATA\\CHILD\\");
    EXPECT_EQ(descr, "1.00  Child");
    EXPECT_TRUE(own_id);
}

TEST_F(ChildDefinitionTest, ReadTakesEveryNonEmptyLineAndTheIdentityCards) {
    const std::string file = DefinitionFile("child.def");
    const std::string select = "00120003FRM       SELECT  =(KEY1=\"A B\")   ";
    // The file mixes a leading blank line, lines indented with blanks or a tab, a CR-LF end, a
    // blank-only line and a last line without its end; Read strips indents and line ends and skips
    // empty lines.
    WriteFile(file,
              "\n"
              "   " +
                  kDataSet +
                  "DIR_FROM=C:\\GDATA\\01\r\n"
                  "\t" +
                  kDataSet +
                  "DIR_TO  =C:\\GDATA\\CHILD\n"
                  "   \n" +
                  kDataSet + "GDT_DESC=1.00  Child\n" +
                  "00120000FRM       GDT_DESC=not the data set's\n" +  // a product's card
                  kDataSet + "GDT_ID  =0000000042\n" + select);        // no line end at the end
    Zo_GDataChild child;
    ASSERT_TRUE(child.Read(file));
    EXPECT_TRUE(child.IsValid());
    std::string from, to, descr;
    bool own_id = false;
    child.GetInfo(&from, &to, &descr, &own_id);
    EXPECT_EQ(from, "C:\\GDATA\\01\\");
    EXPECT_EQ(to, "C:\\GDATA\\CHILD\\");
    EXPECT_EQ(descr, "1.00  Child");
    EXPECT_TRUE(own_id);
    EXPECT_EQ(child.GetChildDataId(), "0000000042");
    // Six cards: the four data-set identity cards, the product card and the select; the product's
    // GDT_DESC, in section 00120000, does not set the child's description.
    ASSERT_EQ(child.GetCards().size(), 6u);
    EXPECT_EQ(child.GetCards()[0], kDataSet + "DIR_FROM=C:\\GDATA\\01");
    EXPECT_EQ(child.GetCards()[1], kDataSet + "DIR_TO  =C:\\GDATA\\CHILD");
    EXPECT_EQ(child.GetCards()[5], select);  // the value keeps its blanks
}

TEST_F(ChildDefinitionTest, RoundTripKeepsEveryCardAndTheIdOfTheSameFile) {
    const std::string file = DefinitionFile("child.def");
    // Cards out of order, two of them differing only in the case of table and value.
    const std::vector<std::string> written = {
        kDataSet + "DIR_TO  =C:\\GDATA\\CHILD\\",
        "00120000PRODUCTS  DELETE  =(VAL(ID)=12)",
        kDataSet + "GDT_ID  =0000000042",
        "********FRM       DELETE  =@CNT_F00012@",
        "00120003FRM       SELECT_X=(KEY1=\"red\")",
        "00120003frm       SELECT_X=(KEY1=\"RED\")",
        kDataSet + "DIR_FROM=C:\\GDATA\\01\\",
        kDataSet + "GDT_DESC=1.00  Child",
        "00120000          PRUNE   .",
    };
    WriteFile(file, Lines(written));
    Zo_GDataChild first;
    ASSERT_TRUE(first.Read(file));
    // Writing back to the file it was read from keeps the id read from it instead of making a new
    // one.
    ASSERT_TRUE(first.Write(file));
    EXPECT_EQ(first.GetChildDataId(), "0000000042");

    // Written sorted without regard to case, cards equal but for case in the order they had.
    const std::string text = ReadFile(file);
    // Sorted this way, ******** comes first, and the prune's blank table sorts before PRODUCTS in
    // the same section.
    EXPECT_EQ(text, Lines({
                        "********FRM       DELETE  =@CNT_F00012@",
                        kDataSet + "DIR_FROM=C:\\GDATA\\01\\",
                        kDataSet + "DIR_TO  =C:\\GDATA\\CHILD\\",
                        kDataSet + "GDT_DESC=1.00  Child",
                        kDataSet + "GDT_ID  =0000000042",
                        "00120000          PRUNE   .",
                        "00120000PRODUCTS  DELETE  =(VAL(ID)=12)",
                        "00120003FRM       SELECT_X=(KEY1=\"red\")",
                        "00120003frm       SELECT_X=(KEY1=\"RED\")",
                    }));
    Zo_GDataChild second;
    ASSERT_TRUE(second.Read(file));
    // Reading the written file gives the same cards in the same order, and the same set as first
    // written.
    EXPECT_EQ(second.GetCards(), first.GetCards());
    EXPECT_EQ(Sorted(second.GetCards()), Sorted(written));
    EXPECT_EQ(second.GetChildDataId(), "0000000042");
}

TEST_F(ChildDefinitionTest, WriteLeavesOneCardOfEachIdentityKey) {
    // The first card of a key counts; a second one sorting before it must not win next time.
    const std::string file = DefinitionFile("child.def");
    WriteFile(file, Lines({kDataSet + "DIR_FROM=" + kParent, kDataSet + "DIR_FROM=C:\\GDATA\\00\\",
                           kDataSet + "DIR_TO  =" + kChild, kDataSet + "GDT_DESC=1.00  Child",
                           kDataSet + "GDT_DESC=0.00  Another", kDataSet + "GDT_ID  =0000000042",
                           kDataSet + "GDT_ID  =0000000001"}));
    Zo_GDataChild child;
    ASSERT_TRUE(child.Read(file));
    ASSERT_TRUE(child.Write(file));
    // Only the first DIR_FROM, GDT_DESC and GDT_ID stay; "0.00  Another" and id 0000000001 are
    // dropped.
    EXPECT_EQ(ReadFile(file), Lines({kDataSet + "DIR_FROM=" + kParent, kDataSet + "DIR_TO  =" + kChild,
                                     kDataSet + "GDT_DESC=1.00  Child", kDataSet + "GDT_ID  =0000000042"}));
}

// Write gives each definition file its own id: a new file gets a fresh one, and a file written
// before keeps its own.
TEST_F(ChildDefinitionTest, AnotherFileGetsANewIdAndKeepsIt) {
    ASSERT_TRUE(Zo_MkDir("C:\\DEFS"));
    Zo_GDataChild child;
    InitChild(child, true);
    ASSERT_TRUE(child.Write("C:\\DEFS\\ONE.DEF"));
    const std::string first_id = child.GetChildDataId();
    EXPECT_EQ(first_id.size(), 10u);
    EXPECT_EQ(first_id.find_first_not_of("0123456789"), std::string::npos);
    // The parent was made this second: the child must not take its id.
    EXPECT_NE(std::stoul(first_id), parent_id_);
    // The id is also held as the GDT_ID card of the data-set section.
    EXPECT_EQ(CardValue(child, kDataSetSection, kNoTable, kIdKey), first_id);

    // The same file, named in other case, keeps the id.
    ASSERT_TRUE(child.Write("c:\\defs\\one.def"));
    EXPECT_EQ(child.GetChildDataId(), first_id);
    ASSERT_TRUE(child.Write("C:\\DEFS\\ONE.DEF"));
    EXPECT_EQ(child.GetChildDataId(), first_id);

    // Another file: another id, although the clock may not have moved.
    ASSERT_TRUE(child.Write("C:\\DEFS\\TWO.DEF"));
    const std::string second_id = child.GetChildDataId();
    EXPECT_NE(second_id, first_id);
    // A second child writing a third file also gets an id of its own.
    Zo_GDataChild other;
    InitChild(other, true);
    ASSERT_TRUE(other.Write("C:\\DEFS\\THREE.DEF"));
    EXPECT_NE(other.GetChildDataId(), first_id);
    EXPECT_NE(other.GetChildDataId(), second_id);

    Zo_GDataChild reread;
    // Reading back takes each file's id from its GDT_ID card.
    ASSERT_TRUE(reread.Read("C:\\DEFS\\ONE.DEF"));
    EXPECT_EQ(reread.GetChildDataId(), first_id);
    ASSERT_TRUE(reread.Read("C:\\DEFS\\TWO.DEF"));
    EXPECT_EQ(reread.GetChildDataId(), second_id);
}

TEST_F(ChildDefinitionTest, AChildWithoutOwnIdWritesNoIdCard) {
    Zo_GDataChild child;
    // Without an own id, the GDT_ID card set by hand is left out on writing, and a reread finds
    // none.
    InitChild(child, false);
    child.Card_Fill(kDataSetSection.c_str(), "", "", Zo_GDataChild::kGdtId, "0000000042");
    int position = -1;
    ASSERT_TRUE(child.Card_Set(true, true, true, true, true, position));
    const std::string file = DefinitionFile("child.def");
    ASSERT_TRUE(child.Write(file));
    EXPECT_EQ(ReadFile(file), Lines({kDataSet + "DIR_FROM=" + kParent, kDataSet + "DIR_TO  =" + kChild,
                                     kDataSet + "GDT_DESC=1.00  Child"}));
    Zo_GDataChild reread;
    ASSERT_TRUE(reread.Read(file));
    bool own_id = true;
    reread.GetInfo(nullptr, nullptr, nullptr, &own_id);
    EXPECT_FALSE(own_id);
    EXPECT_EQ(reread.GetChildDataId(), "");
}

TEST_F(ChildDefinitionTest, ReadRefusesWhatItCannotTakeWhole) {
    const std::string identity = Lines({kDataSet + "DIR_FROM=" + kParent, kDataSet + "DIR_TO  =" + kChild,
                                        kDataSet + "GDT_DESC=1.00  Child", kDataSet + "GDT_ID  =0000000042"});
    // 27 characters of section, table, spare, key and '=' come before the value, so this line is
    // 4095 characters long.
    const std::string longest = "00120000FRM       DELETE  =" + std::string(4095 - 27, 'x');
    struct Case {
        const char* name;
        std::string text;  // null file when empty
        bool valid;
    };
    // A missing file, a parent without a data set, a definition without description and a
    // 4096-character line are refused; a line of exactly 4095 is read.
    const Case cases[] = {
        {"missing", "", false},
        {"no parent data set",
         Lines({kDataSet + "DIR_FROM=C:\\GDATA\\NONE\\", kDataSet + "DIR_TO  =" + kChild,
                kDataSet + "GDT_DESC=1.00  Child", kDataSet + "GDT_ID  =0000000042"}),
         false},
        {"no description", Lines({kDataSet + "DIR_FROM=" + kParent, kDataSet + "DIR_TO  =" + kChild}), false},
        {"a line of 4095", identity + longest + "\n", true},
        {"a line of 4096", identity + longest + "x\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = DefinitionFile("child.def");
        std::filesystem::remove(file);
        if (!c.text.empty()) WriteFile(file, c.text);
        Zo_GDataChild child;
        // InitChild makes the child valid first, so a refused Read must leave it invalid, with no
        // id or texts, and unable to write.
        InitChild(child, true);
        EXPECT_EQ(child.Read(file), c.valid);
        EXPECT_EQ(child.IsValid(), c.valid);
        EXPECT_EQ(child.GetChildDataId(), c.valid ? "0000000042" : "");
        if (!c.valid) {
            std::string from = "x";
            child.GetInfo(&from, nullptr, nullptr, nullptr);
            EXPECT_EQ(from, "");
            EXPECT_FALSE(child.Write(file));
        }
    }
}

TEST_F(ChildDefinitionTest, WriteRefusesCardsTheFileCannotCarry) {
    const std::string file = DefinitionFile("child.def");
    Zo_GDataChild child;
    InitChild(child, true);
    ASSERT_TRUE(child.Write(file));
    const std::string before = ReadFile(file);
    const std::vector<std::string> cards = child.GetCards();
    const std::string id = child.GetChildDataId();
    // A line end in a value would give a card of its own on reading; an over-long card would
    // make the whole file unreadable.
    for (const std::string& value : {std::string("(VAL(ID)=1)\n") + kDataSet + "DIR_TO  =C:\\",
                                     std::string("(VAL(ID)=1)\r"), std::string(4095 - 27 + 1, 'x')}) {
        // Each value is tried on a copy: an LF, a CR, or 4069 x's that make a card of 4096
        // characters.
        Zo_GDataChild edited = child;
        edited.Card_Fill("00120000", "FRM", "", Zo_GDataChild::kDelete, value.c_str());
        int position = -1;
        ASSERT_TRUE(edited.Card_Set(true, true, true, true, true, position));
        const std::vector<std::string> edited_cards = edited.GetCards();
        // Both a new file and the existing one are refused; the file keeps its text, the copy its
        // cards and id, and no other.def appears.
        EXPECT_FALSE(edited.Write(DefinitionFile("other.def")));
        EXPECT_FALSE(edited.Write(file));
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_EQ(edited.GetCards(), edited_cards);
        EXPECT_EQ(edited.GetChildDataId(), id);
        EXPECT_FALSE(std::filesystem::exists(DefinitionFile("other.def")));
    }
    Zo_GDataChild invalid;
    // A child never initialised has nothing valid to write.
    EXPECT_FALSE(invalid.Write(DefinitionFile("other.def")));
    // The edited copies left the original's cards alone.
    EXPECT_EQ(cards, child.GetCards());
}

TEST_F(ChildDefinitionTest, AFailedWriteLeavesTheOldDefinitionAndTheChild) {
    const std::string file = DefinitionFile("child.def");
    Zo_GDataChild original;
    InitChild(original, true);
    ASSERT_TRUE(original.Write(file));
    const std::string old_text = ReadFile(file);
    original.Card_Fill("00120000", "FRM", "", Zo_GDataChild::kDelete, "(VAL(ID)=7)");
    int position = -1;
    ASSERT_TRUE(original.Card_Set(true, true, true, true, true, position));
    // The new card sorts after the data-set cards, so the new text is the old one with it
    // appended.
    const std::string new_text = old_text + "00120000FRM       DELETE  =(VAL(ID)=7)\n";

    using Fault = testing_support::FaultyFileSystem::Fault;
    // Each fault kind is armed at call 1, 2 and so on, until a Write makes fewer calls than the
    // armed number and the fault never fires; the bound of 100 stops a loop that would not end.
    for (Fault fault : {Fault::kFail, Fault::kCrash}) {
        bool completed = false;
        for (int call = 1; !completed && call < 100; ++call) {
            SCOPED_TRACE(testing::Message()
                         << "call " << call << (fault == Fault::kCrash ? " crash" : " fail"));
            // A fresh copy each round, so a failed Write must be seen not to change the copy's
            // cards or id.
            Zo_GDataChild child = original;
            bool written = false;
            bool after_rename = false;
            std::string faulted;
            {
                testing_support::FaultyFileSystem files;
                files.Arm(call, fault);
                written = child.Write(file);
                completed = !files.Fired();
                faulted = files.FaultedCall();
                // The calls before the faulted one (the `call`-th) all went through.
                const auto& log = files.Log();
                // Points at the faulted call in the log, clamped to its length; when nothing
                // fired, the whole log is searched instead.
                const auto faulted_at = log.begin() + std::min<long>(call - 1, static_cast<long>(log.size()));
                after_rename = std::any_of(log.begin(), files.Fired() ? faulted_at : log.end(),
                                           [](const std::string& c) { return c.rfind("rename", 0) == 0; });
            }
            const std::string text = ReadFile(file);
            // A Write reporting success leaves the new text both on disk and in the cards.
            if (written) {
                EXPECT_EQ(text, new_text);
                EXPECT_EQ(Lines(child.GetCards()), new_text);
            } else {
                EXPECT_EQ(child.GetCards(), original.GetCards()) << faulted;
                EXPECT_EQ(child.GetChildDataId(), original.GetChildDataId());
                // Once the new file took the old one's place, only the directory sync is left to fail.
                EXPECT_EQ(text, after_rename ? new_text : old_text) << faulted;
            }
            // Restores the old definition so each round starts from the same file.
            WriteFile(file, old_text);
        }
        // The loop must end because a Write ran without the fault firing, not by reaching the
        // bound.
        EXPECT_TRUE(completed);
    }
    // Whatever the faults left beside the definition goes with the next write.
    ASSERT_TRUE(original.Write(file));
    std::vector<std::string> names;
    // Lists the workspace root for names starting with child.def, so any scratch file a faulted
    // write left must be gone.
    for (const auto& entry : std::filesystem::directory_iterator(ws_.root())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("child.def", 0) == 0) names.push_back(name);
    }
    EXPECT_EQ(names, std::vector<std::string>{"child.def"});
}

}  // namespace
