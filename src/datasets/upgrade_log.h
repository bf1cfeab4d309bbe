#pragma once
// The log of a data set's upgrade: what could not be brought to the dictionary's structure, or
// patched, and why. It is named after the running program ("ZOTOOL.LOG" for zotool) and kept
// in the workstation's local directory, the one place every workstation program may write. A
// log grown beyond 1,000,000 bytes is started anew; entries are appended, never rewritten.
#include <string>
#include <vector>

class UpgradeLog {
  public:
    static constexpr long kMaxBytes = 1000000;

    // The log's stored path: the local directory, the program's name in upper case, ".LOG".
    static std::string LogFile();

    // A table that failed: "NAME: (code) "dirfile"", then one line per detail "... [detail]".
    void Failed(const std::string& table, int code, const std::string& dir, const std::string& file,
                const std::vector<std::string>& details);

    // Appends what was noted, headed by the time stamp and " ***** PATCH DBASE ERROR *****", to
    // `file`; nothing when nothing was noted. False when the log could not be written.
    bool Write(const std::string& file) const;

  private:
    std::vector<std::string> lines_;
};
