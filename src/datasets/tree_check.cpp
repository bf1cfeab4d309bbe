/*
 * Runs the steps in order and moves the step to 25, 50, 75 and, with checkFiles, 99. Each step
 * gets its own TreeReport, and the ProgressFrame fills the bar on whichever return is taken.
 */
#include "datasets/tree_check.h"

#include "datasets/data_dir_text.h"
#include "datasets/gdata_type.h"
#include "datasets/tree_check_steps.h"

int Zo_GDataTreeCheck(std::string dir, platform::ProgressSink* progress, bool traceFindings, bool checkTree,
                      bool checkFiles, std::vector<std::string>* findings) {
    dir = DataDirText(std::move(dir));
    ProgressFrame frame(progress);
    // Any type below the settings type is no data set, so nothing is checked or created.
    if (Zo_GetGDataType(dir, true) < ZO_GDATATYPE_SETTINGS) return 1;

    frame.Step(25);
    if (checkTree) {
        TreeReport report(frame, traceFindings, findings);
        if (!CheckTreeDirectories(dir, report)) return 2;
    }
    frame.Text("Product directories");
    frame.Step(50);

    TreeReport creation(frame, traceFindings, findings);
    CreateProductDirectories(dir, creation);
    frame.Text("Data-set files");
    frame.Step(75);

    if (checkFiles) {
        TreeReport report(frame, traceFindings, findings);
        if (!CheckLevelFiles(dir, report)) return 4;
        frame.Step(99);
    }
    return 0;
}
