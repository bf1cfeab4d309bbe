// A job's record with the sample dispenser block and the cans its sub-product allows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dictionary/table_set_ex.h"
#include "output/job_record_fixture.h"
#include "output/xml_lint.h"
#include "store/wdbase.h"

namespace {

using output_test::Captured;
using output_test::WellFormed;
using output_test::WriteDocument;
using output_test::XPath;

// Each helper captures what the writer prints into a string, so a test can compare the text
// directly.
class CansListTest : public output_test::SampleJobTest {
  protected:
    std::string List(const std::string* extra = nullptr) {
        return Captured([&](std::FILE* file) {
            EXPECT_EQ(job_.WriteXMLFormulaAndCansList(file, nullptr, nullptr, extra), 1);
        });
    }
    // The text from the can list on.
    std::string CansList(const std::string* extra = nullptr) {
        const std::string list = List(extra);
        // The can list is compared from "<CANSLIST>" on, because the record before it depends on
        // the job.
        return list.substr(list.find("<CANSLIST>"));
    }
    void SetPicturePath(const std::string& value) {
        CZotableEx tables;
        tables.SetDataId(summary_.data_id);
        // CANPICTPATH is stored under the job's data id, which is where the writer looks it up.
        ASSERT_TRUE(tables.SetParam("CANPICTPATH", value, ""));
    }
};

TEST_F(CansListTest, ListsTheCansTheSubProductAllowsInTableOrder) {
    const std::string list = List();
    const std::string dispensed = Captured([&](std::FILE* file) {
        job_.WriteXMLEx(file, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, 0.0);
    });
    // The record itself is the element record without time: compare up to its time stamp.
    ASSERT_EQ(list.substr(0, list.find("<TIM>")), dispensed.substr(0, dispensed.find("<TIM>")));
    // Lines end in CRLF. The can list holds ids 1 to 5, in table order, for this sub-product, and
    // with no picture path stored the default folder is written.
    EXPECT_EQ(list.substr(list.find("<DISPENSER ")),
              "<DISPENSER id=\"1\" descr=\"New dispenser\">\r\n"
              "<CNT id=\"1\" descr=\"BS-MAGENTA\" rgb=\"#8B008B\" specw=\"1000.0\" type=\"s\">\r\n"
              "<CIRCUIT id=\"1\" res_w=\"0.0\" cur_q=\"0.58\" max_q=\"3.00\" res_q=\"0.6\" unit=\"qt\" />\r\n"
              "<CIRCUIT id=\"2\" res_w=\"0.0\" cur_q=\"1.58\" max_q=\"3.00\" res_q=\"0.1\" unit=\"qt\" />\r\n"
              "</CNT>\r\n"
              "<CNT id=\"2\" descr=\"XS-BLACK\" rgb=\"#B8860B\" specw=\"1200.0\" type=\"w\">\r\n"
              "<CIRCUIT id=\"3\" res_w=\"0.0\" cur_q=\"2.58\" max_q=\"3.00\" res_q=\"0.1\" unit=\"qt\" />\r\n"
              "</CNT>\r\n"
              "</DISPENSER>\r\n"
              "<CANSLIST>\r\n"
              "<CAN><ID>1</ID><DSC>0.5 l</DSC><NOMQ>500.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<CAN><ID>2</ID><DSC>1 l</DSC><NOMQ>1000.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<CAN><ID>3</ID><DSC>2.5 l</DSC><NOMQ>2500.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<CAN><ID>4</ID><DSC>5 l</DSC><NOMQ>5000.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<CAN><ID>5</ID><DSC>10 l</DSC><NOMQ>10000.0000</NOMQ><WGH>0</WGH></CAN>\r\n"
              "<CANPICT>\r\nc:\\HTMLDATA\\CanPictures\\</CANPICT>\r\n"
              "</CANSLIST>\r\n");
}

TEST_F(CansListTest, EachSubProductHasItsMask) {
    const struct {
        int32_t product, subproduct;
        std::vector<int> cans;
    } cases[] = {
        {1, 2, {2, 3, 4}},
        {2, 1, {7, 8, 9}},
        {2, 2, {8, 9}},
    };
    for (const auto& c : cases) {
        job_.m_PrdId = c.product;
        job_.m_SpdId = c.subproduct;
        // Each case writes its own document to a file, so that it can be checked as XML and
        // queried with XPath; the ids are joined with commas to keep their order.
        const std::string path = DocumentPath();
        WriteDocument(
            path, [&](std::FILE* file) { job_.WriteXMLFormulaAndCansList(file, nullptr, nullptr, nullptr); });
        ASSERT_TRUE(WellFormed(path));
        std::string ids, expected;
        for (int id : c.cans) expected += std::to_string(id) + ",";
        const int count = std::stoi(XPath(path, "count(//CANSLIST/CAN)"));
        for (int i = 1; i <= count; ++i)
            ids += XPath(path, "string(//CANSLIST/CAN[" + std::to_string(i) + "]/ID)") + ",";
        EXPECT_EQ(ids, expected) << c.product << "/" << c.subproduct;
    }
    // The file now holds the last case, product 2 and sub-product 2, whose first can is a kilogram
    // can.
    EXPECT_EQ(XPath(DocumentPath(), "string(//CANSLIST/CAN[1]/WGH)"), "1");  // kilogram cans
}

TEST_F(CansListTest, DeletedCansAreNotOffered) {
    {
        CZotableEx tables;
        tables.SetDataId(summary_.data_id);
        Wdbase* cans = tables.Handle(Y_CANS);
        ASSERT_TRUE(tables.Open(cans));
        ASSERT_TRUE(tables.Select(cans, 2));
        ASSERT_TRUE(cans->Delete());
        // The tables are closed so that the deletion is on disk before the list is written.
        tables.CloseAll();
    }
    const std::string list = CansList();
    // The deleted can is missing from the list while can 3, next to it, is still offered.
    EXPECT_EQ(list.find("<ID>2</ID>"), std::string::npos) << list;
    EXPECT_NE(list.find("<ID>3</ID>"), std::string::npos) << list;
}

TEST_F(CansListTest, ExtraTextFollowsTheDispenserBlockAsItStands) {
    const std::string extra = "<EXTRA a=\"1\"/>\r\n";
    const std::string list = List(&extra);
    // The extra text is written as it is, with no escaping, between the end of the dispenser block
    // and the can list.
    EXPECT_NE(list.find("</DISPENSER>\r\n<EXTRA a=\"1\"/>\r\n<CANSLIST>\r\n"), std::string::npos);
}

TEST_F(CansListTest, PicturePathComesFromTheSettingsWithItsBackslash) {
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {"d:\\pics", "d:\\pics\\"},
        {"d:\\pics\\", "d:\\pics\\"},
        {"d:\\A&B", "d:\\A&#x26;B\\"},
        {"", "c:\\HTMLDATA\\CanPictures\\"},
    };
    for (const auto& c : cases) {
        SetPicturePath(c.stored);
        EXPECT_NE(CansList().find(std::string("<CANPICT>\r\n") + c.written + "</CANPICT>\r\n</CANSLIST>\r\n"),
                  std::string::npos)
            << c.stored;
    }
}

}  // namespace
