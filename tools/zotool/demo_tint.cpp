// The demo's tinting job on the sample data set, the way a point of sale runs it: a standard
// colour of the card is chosen (product, sub-product, colour, its base, a can the sub-product
// sells), written as a job text, read back and resolved against the tables, resized to its base
// and can, and added to the dispenser document. What goes into the can is printed as a table
// and drawn as a picture.
#include <cstdio>
#include <filesystem>
#include <string>

#include "dictionary/table_set_ex.h"
#include "output/dispenser_job.h"
#include "output/job_summary.h"
#include "store/wdbase.h"
#include "tables/ZO_TblCmask.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"
#include "zotool/demo_steps.h"
#include "zotool/job_print.h"
#include "zotool/shown_path.h"

namespace {

struct StandardColour {
    int32_t product = 0, subproduct = 0, colour = 0, base = 0, can = 0;
};

// The largest can the sub-product sells (its can mask) in the measure, volume or weight, that
// the colour's formula is given in: the formula then has to be resized.
int32_t LargestCan(CZotable& tables, bool weight) {
    CZomask sold;
    sold.Fill("CA", tables);
    BorrowedTable cans(tables, tables.Handle(Y_CANS));
    if (!cans) return 0;
    int32_t best = 0;
    double best_size = 0;
    for (int ok = tables.First(cans.get()); ok; ok = tables.Next(cans.get())) {
        const int32_t id = cans->ReadLong("ID");
        const double size = cans->ReadDouble("NOM_Q");
        if (cans->ReadBool("CAN_WEIGHT") == weight && sold.Inspect(id) && size > best_size) {
            best = id;
            best_size = size;
        }
    }
    return best;
}

// The first colour of the first sub-product of the first product, in its own base.
bool PickStandardColour(CZotable& tables, StandardColour* pick) {
    Wdbase* products = tables.Handle(Y_PRODUCTS);
    Wdbase* subproducts = tables.Handle(Y_SUBPRODS);
    Wdbase* formulas = tables.Handle(Y_FRM);
    if (!tables.Open(products) || !tables.First(products)) return false;
    pick->product = products->ReadLong("ID");
    if (!tables.Open(subproducts) || !tables.First(subproducts)) return false;
    pick->subproduct = subproducts->ReadLong("ID");
    if (!tables.Open(formulas) || !tables.First(formulas)) return false;
    pick->colour = formulas->ReadLong("ID");
    pick->base = formulas->ReadLong("BASE_ID");
    BorrowedTable cans(tables, tables.Handle(Y_CANS));
    const bool weight =
        cans && tables.Select(cans.get(), formulas->ReadLong("CAN_ID")) && cans->ReadBool("CAN_WEIGHT");
    pick->can = LargestCan(tables, weight);
    return pick->can > 0;
}

// The job text a point of sale would hand over for `pick`.
bool WriteJobText(CZotable& tables, const StandardColour& pick, const std::string& path) {
    HFormula job;
    job.SetDataId(&tables, nullptr);
    job.SetPrd(&tables, pick.product, pick.subproduct);
    job.SetClr(&tables, pick.colour);
    job.SetBas(&tables, pick.base);
    job.SetCan(&tables, pick.can);
    job.SetFormulaSource(HF_SOURCE_STANDARD);
    job.SetLqnt(1);  // one can
    return job.Py_Write(path.c_str(), nullptr) == 1;
}

bool Fail(const std::string& why) {
    std::printf("%s\n", why.c_str());
    return false;
}

bool TintOneCan(const std::string& work_dir) {
    const std::filesystem::path dir = std::filesystem::absolute(work_dir).lexically_normal();
    CZotableEx settings;
    settings.SetDataDir((dir / "sample").string() + "/");
    const uint32_t data_id = settings.GetParamGdataId(false);
    CZotable tables;
    if (!tables.SetDataId(data_id)) return Fail("data set " + std::to_string(data_id) + " is not registered");
    StandardColour pick;
    const bool picked = PickStandardColour(tables, &pick);
    tables.CloseAll();
    if (!picked) return Fail("the sample data set holds no colour with a can to tint");

    const std::string job_text = (dir / "tint.job").string();
    if (!WriteJobText(tables, pick, job_text)) return Fail("cannot write the job text " + job_text);
    std::printf("job text:           %s\n", job_text.c_str());

    Zo_Formula job;
    std::string error;
    if (!LoadDispenserJob(job_text, 0, &job, &error)) return Fail(error);
    Zo_XmlFile document(ZO_XML_FRM_TO_DISP, nullptr);
    std::string document_name = (dir / "FRM_TO_DISP.XML").string();
    // Each demo starts a new document, so it shows this run's record alone.
    if (!document.SetFileName(document_name, false))
        return Fail("cannot start the document " + document_name);
    if (!AppendDispenserRecord(&job, &document, true, &error)) return Fail(error);

    const JobSummary summary = SummariseJob(job);
    std::printf("\n");
    zotool::PrintJobTable(summary);
    if (zotool::DemoVerbose()) {
        std::string formula;
        double size = 0;
        job.GetFrm(&formula, &size);
        std::printf("\n  formula text %s (for %g %s)\n", formula.c_str(), size, summary.can_unit.c_str());
    }
    const std::string picture = (dir / "tint.svg").string();
    if (!zotool::WriteJobPicture(summary, picture, &error)) return Fail(error);
    std::printf("\ndispenser document: %s\n", document_name.c_str());
    std::printf("picture:            %s\n", picture.c_str());
    return true;
}

zotool::DemoStepRegistrar demo_step(20, "tint one can: job text, resolve, resize, dispenser document",
                                    TintOneCan);

}  // namespace
