// The demo's tinted can goes into the workstation's history, as a point of sale records every
// dispensing: one record in the history table and one in each of the two XML history documents.
// The record is then read back, which is what a shop does to tint the same can again.
#include <cstdio>
#include <filesystem>
#include <string>

#include "output/dispenser_job.h"
#include "output/hformula_store.h"
#include "platform/host_path.h"
#include "registry/locations.h"
#include "store/wdbase.h"
#include "zotool/demo_steps.h"

namespace {

bool Fail(const std::string& why) {
    std::printf("%s\n", why.c_str());
    return false;
}

bool SaveInHistory(const std::string& work_dir) {
    const std::string job_text = (std::filesystem::absolute(work_dir) / "tint.job").string();
    Zo_Formula job;
    std::string error;
    if (!LoadDispenserJob(job_text, 0, &job, &error)) return Fail(error);

    // The history table is made on first use and brought to today's layout when older.
    if (hformula_CheckUpdateHistory(0, nullptr, 0, 1) != 1)
        return Fail("the history table cannot be made ready");
    // No scale weighed the demo's can: its dispensed weight is recorded as 0.
    if (hformula_SaveInHistory(false, &job, nullptr, nullptr, 0.0) != 1)
        return Fail("the job could not be saved in the history (see the trace, zotool --trace)");

    Wdbase history;
    if (!hformula_HistorySetDbPathAndName2(&history) || !history.Open() || !history.Bottom())
        return Fail("the history table cannot be read back");
    const long records = history.RecCount();
    Zo_Formula again;
    if (!hformula_ReadFromHistory(&again, &history)) return Fail("the saved record does not read back");
    std::string formula, colour;
    again.GetFrm(&formula, nullptr);
    again.GetClr(&colour);

    std::string local;
    Zo_LocalPath(local);
    const std::string shown = platform::HostPathOrEmpty(local);
    std::printf("history table:      %s (%ld record%s)\n",
                platform::HostPathOrEmpty(history.GetPath() + history.GetName(0)).c_str(), records,
                records == 1 ? "" : "s");
    std::printf("history documents:  %sHISTORY.XML, %sXMLHIST.XML\n", shown.c_str(), shown.c_str());
    std::printf("read back:          %s, formula %s\n", colour.c_str(), formula.c_str());
    return true;
}

zotool::DemoStepRegistrar demo_step(30, "save the tinted can in the history and read it back", SaveInHistory);

}  // namespace
