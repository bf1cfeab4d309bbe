#pragma once
// The log of the tables that long work on a whole data set could not handle, and why: the
// upgrade of a selection (what could not be brought to the dictionary's structure, or patched)
// and the build of a child data set (rules that could not be applied). It is named after the
// running program ("ZOTOOL.LOG" for zotool, "ZOTOOLChild.LOG" for its child builds) and kept in
// the workstation's local directory, the one place every workstation program may write. A log
// grown beyond 1,000,000 bytes is started anew; entries are appended, never rewritten.
#include <string>
#include <utility>
#include <vector>

class ProblemLog {
  public:
    static constexpr long kMaxBytes = 1000000;
    static constexpr const char* kUpgradeHeading = " ***** PATCH DBASE ERROR *****";
    static constexpr const char* kChildHeading = " ***** CHILD DBASE ERROR *****";
    static constexpr const char* kChildSuffix = "Child";

    explicit ProblemLog(std::string heading = kUpgradeHeading) : heading_(std::move(heading)) {}

    // The log's stored path: the local directory, the program's name in upper case, `suffix`,
    // ".LOG".
    static std::string LogFile(const std::string& suffix = "");

    // A table that failed: "NAME: (code) "dirfile"", then one line per detail "... [detail]".
    void Failed(const std::string& table, int code, const std::string& dir, const std::string& file,
                const std::vector<std::string>& details);

    bool empty() const { return lines_.empty(); }

    // Appends what was noted, headed by the time stamp and the heading, to `file`; nothing when
    // nothing was noted. False when the log could not be written.
    bool Write(const std::string& file) const;

  private:
    std::string heading_;
    std::vector<std::string> lines_;
};
