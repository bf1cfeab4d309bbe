// A resolved job summed up with the names of its data set: what the shop assistant checks before
// the dispenser runs.
#include "output/job_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dictionary/dictionary_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

class JobSummaryTest : public dictionary_test::SampleTest {
  protected:
    // The job text with the colour, the base and the can given by id, read and resolved.
    Zo_Formula Resolved(int32_t product, int32_t subproduct, int32_t colour, int32_t can) {
        const std::string path = dir_.File("job.txt");
        testing_support::WriteFile(
            path, "\n\n@GDT   #" + std::to_string(summary_.data_id) + "\n@SRC   0\n@PRD   #" +
                      std::to_string(product) + "   #" + std::to_string(subproduct) + "\n@CLR   #" +
                      std::to_string(colour) + "\n@CAN   #" + std::to_string(can) + "\n@END   ");
        Zo_Formula job;
        std::FILE* file = std::fopen(path.c_str(), "r");
        EXPECT_EQ(job.Read(file, 0), 1);
        std::fclose(file);
        return job;
    }
    testing_support::TempDir dir_;
};

TEST_F(JobSummaryTest, NamesEveryPartOfTheJobFromTheTables) {
    const Zo_Formula job = Resolved(1, 1, 1, 3);
    const JobSummary s = SummariseJob(job);
    EXPECT_EQ(s.product, "Interior wall paint");
    EXPECT_EQ(s.subproduct, "Interior matt");
    EXPECT_EQ(s.colour_code, "ZT 110-1");
    EXPECT_EQ(s.colour_name, "Morning Haze");
    EXPECT_EQ(s.colour_card, "Zotone Classic");
    EXPECT_EQ(s.base_code, "P");
    EXPECT_EQ(s.base_name, "Pastel base");
    EXPECT_EQ(CanText(s), "2.5 l (2500 ml)");
    EXPECT_DOUBLE_EQ(s.base_fill, 0.95);
    EXPECT_EQ(s.amount_unit, "ml");
    ASSERT_TRUE(s.colour.has_value());  // from the colour's reflectance: a pale, warm white
    EXPECT_GT(*s.colour & 0xFF, 200u);

    // The formula's colorants in its order, with their codes, names, colours and amounts.
    std::string text;
    job.GetFrm(&text, nullptr);
    yformula formula;
    formula.set(text);
    std::vector<int32_t> ids;
    std::vector<double> amounts;
    formula.parse(&ids, &amounts);
    ASSERT_EQ(s.colorants.size(), ids.size());
    double total = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(s.colorants[i].id, ids[i]);
        EXPECT_DOUBLE_EQ(s.colorants[i].amount, amounts[i]);
        total += amounts[i];
    }
    EXPECT_DOUBLE_EQ(s.total, total);
    EXPECT_EQ(s.colorants.front().code, "YO");
    EXPECT_EQ(s.colorants.front().name, "Yellow oxide");
    EXPECT_EQ(s.colorants.front().colour, std::optional<uint32_t>(0x2A9BC8));
}

TEST_F(JobSummaryTest, AWeightProductShowsGramsAndItsWeightCan) {
    const JobSummary s = SummariseJob(Resolved(2, 1, 1, 8));
    EXPECT_EQ(s.amount_unit, "g");
    EXPECT_EQ(CanText(s), "5 kg (5000 g)");
    EXPECT_FALSE(s.colorants.empty());
}

TEST_F(JobSummaryTest, WhatTheTablesCannotNameStaysEmpty) {
    Zo_Formula job = Resolved(1, 1, 1, 3);
    job.SetFrm("3,1.5,77,2", 1000, nullptr, 0);    // colorant 77 is not in the data set
    job.SetDataId(summary_.data_id + 1, nullptr);  // nor is this data set
    const JobSummary s = SummariseJob(job);
    ASSERT_EQ(s.colorants.size(), 2u);
    for (const JobColorantLine& line : s.colorants) {
        EXPECT_EQ(line.code, "?");
        EXPECT_EQ(line.name, "");
        EXPECT_FALSE(line.colour.has_value());
    }
    EXPECT_DOUBLE_EQ(s.total, 3.5);
    EXPECT_EQ(s.base_code, "");
    EXPECT_EQ(s.base_name, "Pastel base");  // the job's own text
}

TEST(JobSummaryTextTest, AmountsAndJoinedTexts) {
    EXPECT_EQ(AmountText(12.87), "12.870");
    EXPECT_EQ(AmountText(0.0004), "0.000");
    EXPECT_EQ(JoinNonEmpty("a", "b", ", "), "a, b");
    EXPECT_EQ(JoinNonEmpty("", "b", ", "), "b");
    EXPECT_EQ(JoinNonEmpty("a", "", ", "), "a");
    JobSummary s;
    s.can_size = 15000;
    s.can_unit = "g";
    EXPECT_EQ(CanText(s), "(15000 g)");
}

}  // namespace
