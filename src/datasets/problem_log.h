#pragma once
// The log of long work on a whole data set: the tables it could not handle, and why (the
// upgrade of a selection: what could not be brought to the dictionary's structure, or patched;
// the build of a child data set: rules that could not be applied), and the tables the upgrade
// changed, with what it did to their fields. It is named after the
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
    static constexpr const char* kUpgradedHeading = " ***** PATCH DBASE UPGRADED *****";

    explicit ProblemLog(std::string heading = kUpgradeHeading) : heading_(std::move(heading)) {}

    // The log's stored path: the local directory, the program's name in upper case, `suffix`,
    // ".LOG".
    static std::string LogFile(const std::string& suffix = "");

    // A table that failed: "NAME: (code) "dirfile"", then one line per detail "... [detail]".
    void Failed(const std::string& table, int code, const std::string& dir, const std::string& file,
                const std::vector<std::string>& details);

    // A table that was changed: "NAME: (1) "dirfile" [what]".
    void Changed(const std::string& table, const std::string& dir, const std::string& file,
                 const std::string& what);

    bool empty() const { return lines_.empty() && changes_.empty(); }
    // The entries of the tables that failed, and of those that were changed.
    const std::vector<std::string>& failures() const { return lines_; }
    const std::vector<std::string>& changes() const { return changes_; }

    // Appends what was noted, headed by the time stamp: the changes under kUpgradedHeading, the
    // failures under the heading; nothing when nothing was noted. False when the log could not
    // be written.
    bool Write(const std::string& file) const;

  private:
    std::string heading_;
    std::vector<std::string> lines_;
    std::vector<std::string> changes_;
};
