/*
 * Tests sample::WriteSampleDataSet, which builds a tinting data set from the source-tree CSVs into
 * a drive directory and, by default, registers it in DATACTL. SampleTest has already written one
 * sample into kDir with kFormulas formulas per sub-product and kept its summary in summary_; Host
 * maps a drive path to the host file. The tests read that result back through CZotableEx and the
 * registry. They then write further samples to check repeatability, id allocation, the lock
 * against another writer, and the refusals that come before any file is written.
 */
#include "sample/sample_data_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "dictionary/dictionary_fixture.h"
#include "dictionary/table_set_ex.h"
#include "registry/datactl.h"
#include "registry/exclusive_creation.h"
#include "tables/ZO_TblCmask.h"

namespace {

using dictionary_test::ReadHostFile;
using dictionary_test::SourceTreeSamples;

using SampleDataSetTest = dictionary_test::SampleTest;

TEST_F(SampleDataSetTest, WritesTheDescribedDataSetAndRegistersIt) {
    EXPECT_EQ(summary_.data_dir, kDir);
    // The registered data id is the one the sources give, while Zo_GetAbsDataId resolves it to a
    // different absolute id.
    EXPECT_EQ(summary_.data_id, 3014567800u);
    EXPECT_EQ(summary_.products, 2);
    EXPECT_EQ(summary_.subproducts, 4);
    EXPECT_EQ(summary_.colorants, 12);
    EXPECT_EQ(summary_.bases, 6);
    EXPECT_EQ(summary_.cans, 9);
    // Four sub-products get kFormulas formulas each.
    EXPECT_EQ(summary_.formulas, 4 * kFormulas);
    // FVERS.DAT holds a version and the description, the same description DATACTL returns below.
    EXPECT_EQ(ReadHostFile(Host(std::string(kDir) + "FVERS.DAT")), "1.00  Sample tinting data");

    std::string path, descr;
    ASSERT_EQ(Zo_DataPath(summary_.data_id, path, descr), 1);
    EXPECT_EQ(descr, "Sample tinting data");
    EXPECT_EQ(Zo_GetAbsDataId(summary_.data_id), 1234567890u);

    CZotableEx tables;
    // A table set pointed at the registered path reads the sample's parameters: code page 850 and
    // formula history on.
    tables.SetDataDir(path);
    EXPECT_EQ(tables.GetParamCodePage(), 850u);
    EXPECT_TRUE(tables.GetParamFrmHistoryEnabled());
    Wdbase* cnts = tables.Handle(Y_CNTS);
    ASSERT_TRUE(tables.Open(cnts));
    // Select positions CNTS on colorant 4, whose CODE and SPEC_W are then read from that record.
    ASSERT_TRUE(tables.Select(cnts, 4));
    EXPECT_EQ(cnts->Read("CODE", 1, 1), "RO");
    EXPECT_DOUBLE_EQ(cnts->ReadDouble("SPEC_W"), 1900);
    EXPECT_DOUBLE_EQ(tables.SpecificWeight(2), 1250);
    EXPECT_EQ(tables.CanSize(9), 15000);
}

TEST_F(SampleDataSetTest, FormulasRespectTheSubproductsMasks) {
    CZotableEx tables;
    ASSERT_TRUE(tables.AlignTable(kDir, 2, 2));  // facade fine grain: bases 5, 6; five colorants
    Wdbase* frm = tables.Handle(Y_FRM);
    ASSERT_TRUE(tables.Open(frm));
    EXPECT_EQ(tables.GetCurLevel(frm), 8);
    ASSERT_EQ(frm->RecCount(), kFormulas);
    // The five colorants the fine-grain sub-product allows; every id in every formula must be one
    // of them.
    const std::set<int> colorants = {1, 2, 3, 4, 12};
    for (int ok = frm->Top(); ok && !frm->Eof(); ok = frm->Next()) {
        EXPECT_TRUE(frm->ReadLong("BASE_ID") == 5 || frm->ReadLong("BASE_ID") == 6);
        EXPECT_EQ(frm->ReadLong("CAN_ID"), 8);
        std::stringstream formula(frm->Read("FORMULA", 1, 1));
        std::string id, quantity;
        // FORMULA alternates colorant id and quantity separated by commas, so it is read in pairs,
        // and every quantity must be positive.
        while (std::getline(formula, id, ',') && std::getline(formula, quantity, ',')) {
            EXPECT_TRUE(colorants.count(std::stoi(id))) << frm->Read("FORMULA", 1, 1);
            EXPECT_GT(std::stod(quantity), 0);
        }
    }
    Wdbase* refl = tables.Handle(Y_FRM_REFL);
    ASSERT_TRUE(tables.Open(refl));
    EXPECT_EQ(refl->RecCount(), kFormulas);
    // The first reflectance index is sought with a 5-character, right-aligned number.
    ASSERT_TRUE(refl->SelectIdx(1));
    ASSERT_EQ(refl->Seek("   12"), 1);
    EXPECT_GT(refl->ReadDouble("R_700"), 0);

    Wdbase* mask = tables.Handle(Y_MASK);
    CZomask bases;
    ASSERT_TRUE(bases.Fill("BA", tables));
    EXPECT_TRUE(bases.Inspect(5));
    EXPECT_FALSE(bases.Inspect(1));
    // Filling the mask leaves the MASK table open.
    EXPECT_TRUE(mask->IsOpen());
}

TEST_F(SampleDataSetTest, SameSourcesGiveTheSameFormulas) {
    sample::SampleOptions options;
    options.formulas_per_subproduct = kFormulas;
    options.register_in_datactl = false;
    sample::SampleSummary again;
    std::string error;
    ASSERT_TRUE(
        sample::WriteSampleDataSet("C:\\GDATA\\AGAIN", SourceTreeSamples(), options, nullptr, &again, &error))
        << error;
    // Joins colour key and formula of every record for product 1, sub-product 2, so two
    // directories compare as one string.
    auto formulas = [](const std::string& dir) {
        CZotableEx tables;
        EXPECT_TRUE(tables.AlignTable(dir, 1, 2));
        Wdbase* frm = tables.Handle(Y_FRM);
        EXPECT_TRUE(tables.Open(frm));
        std::string all;
        for (int ok = frm->Top(); ok && !frm->Eof(); ok = frm->Next()) {
            all += frm->Read("KEY1", 1, 1) + "|" + frm->Read("FORMULA", 1, 1) + "\n";
        }
        return all;
    };
    std::string first = formulas(kDir);
    EXPECT_FALSE(first.empty());
    // The directory was written without a trailing backslash and is read with one; both name the
    // same place.
    EXPECT_EQ(formulas("C:\\GDATA\\AGAIN\\"), first);
}

TEST_F(SampleDataSetTest, RefusesADirectoryThatHoldsADataSet) {
    sample::SampleSummary again;
    std::string error;
    EXPECT_FALSE(sample::WriteSampleDataSet(kDir, SourceTreeSamples(), sample::SampleOptions(), nullptr,
                                            &again, &error));
    EXPECT_NE(error.find("already holds a data set"), std::string::npos) << error;
}

// The fixture's sample holds the sources' id; another one takes the next, leaving the first
// registered where it is.
TEST_F(SampleDataSetTest, ASecondSampleGetsAnIdOfItsOwn) {
    sample::SampleOptions options;
    options.formulas_per_subproduct = 1;
    sample::SampleSummary second;
    std::string error;
    ASSERT_TRUE(sample::WriteSampleDataSet("C:\\GDATA\\SECOND", SourceTreeSamples(), options, nullptr,
                                           &second, &error))
        << error;
    // The sources' id is reported as source_data_id, but it is registered already, so the second
    // sample takes the next id and writes it into its own parameters.
    EXPECT_EQ(second.source_data_id, 3014567800u);
    EXPECT_EQ(second.data_id, 3014567801u);
    std::string path, descr;
    ASSERT_EQ(Zo_DataPath(3014567800u, path, descr), 1);
    EXPECT_EQ(path, kDir);
    ASSERT_EQ(Zo_DataPath(3014567801u, path, descr), 1);
    EXPECT_EQ(path, "C:\\GDATA\\SECOND\\");
    CZotableEx tables;
    tables.SetDataDir(path);
    EXPECT_EQ(tables.GetParamGdataId(false), 3014567801u);
}

// A program writing a sample into a directory another program is writing into at this moment is
// told so, and writes nothing there.
TEST_F(SampleDataSetTest, ADirectoryBeingWrittenByAnotherProgramIsLeftToIt) {
    std::filesystem::create_directories(Host("C:\\GDATA\\BUSY"));
    // The lock is held for the rest of the test, so the write finds the directory taken.
    const DirectoryLock other(Host("C:\\GDATA\\BUSY"), false);
    ASSERT_TRUE(other.Held());
    sample::SampleOptions options;
    options.formulas_per_subproduct = 1;
    sample::SampleSummary summary;
    std::string error;
    EXPECT_FALSE(sample::WriteSampleDataSet("C:\\GDATA\\BUSY", SourceTreeSamples(), options, nullptr,
                                            &summary, &error));
    EXPECT_EQ(error, "another program is writing a data set into C:\\GDATA\\BUSY at this moment");
    // The directory stays empty, so nothing was written before the lock was tried.
    EXPECT_TRUE(std::filesystem::is_empty(Host("C:\\GDATA\\BUSY")));
}

TEST_F(SampleDataSetTest, RefusesBeforeWritingAnything) {
    // The formula count must lie between 0 and kMaxFormulasPerSubproduct, and a data id already in
    // DATACTL is refused. Both checks come before anything is created, so the directory must not
    // exist afterwards.
    struct Case {
        int formulas;
        uint32_t data_id;
        const char* reason;
    } cases[] = {
        {-1, 0, "formulas per sub-product must lie between 0 and 99999"},
        {sample::kMaxFormulasPerSubproduct + 1, 0, "formulas per sub-product must lie between 0 and 99999"},
        {1, 3014567800u, "data id 3014567800 is already registered in DATACTL"},
    };
    for (const Case& c : cases) {
        sample::SampleOptions options;
        options.formulas_per_subproduct = c.formulas;
        options.data_id = c.data_id;
        sample::SampleSummary summary;
        std::string error;
        EXPECT_FALSE(sample::WriteSampleDataSet("C:\\GDATA\\REFUSED", SourceTreeSamples(), options, nullptr,
                                                &summary, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(std::filesystem::exists(Host("C:\\GDATA\\REFUSED"))) << c.reason;
    }
}

TEST_F(SampleDataSetTest, BrokenSourcesFailWithAReason) {
    // A missing file or a broken quote is named with its source. A 300-character HTMLPATH fails
    // only when the setting is written.
    struct Case {
        const char* file;
        std::optional<std::string> content;  // none: the file is missing
        const char* reason;
    } cases[] = {
        {"cnts.csv", std::nullopt, "missing source cnts.csv"},
        {"param.csv", "KEY,VALUE,COMMENT\nDATAID,\"3014", "param.csv: unterminated quote"},
        {"param.csv", "KEY,VALUE,COMMENT\nHTMLPATH," + std::string(300, 'x') + ",\n",
         "cannot write the setting HTMLPATH"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case starts from intact sources and breaks one file, then writes to its own
        // numbered directory so no case meets one an earlier case touched.
        sample::SampleSources sources = SourceTreeSamples();
        if (c.content) {
            sources[c.file] = *c.content;
        } else {
            sources.erase(c.file);
        }
        sample::SampleSummary summary;
        std::string error;
        EXPECT_FALSE(sample::WriteSampleDataSet("C:\\GDATA\\BROKEN" + std::to_string(++n), sources,
                                                sample::SampleOptions(), nullptr, &summary, &error));
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
