#pragma once
// The description line of a data set ("FVERS.DAT"), split into its version and its description:
// "1.05  Interior paints" is version "1.05" and description "Interior paints".
#include <string>

class Zo_FVersDescr {
  public:
    // Splits `line`: the version is the text before its first blank when that blank lies within
    // the first six characters, the description the rest without its leading blanks; a line
    // without such a blank is all description, version "1.00". Always true.
    bool Init(const std::string& line);

    // The line rebuilt: "%-5.2f " of the version, then "%-26.26s" of the description, trailing
    // blanks removed. A version that is no number counts as 0.
    std::string& GetCompleteDescr(std::string& out) const;

    std::string GetVersion() const { return version_; }
    std::string& GetPureDescr(std::string& out) const { return out = descr_; }
    // Stores `version` as given; false for null, a text that is no number, or a negative number.
    bool SetVersion(const char* version);
    bool SetPureDescr(const std::string& descr) {
        descr_ = descr;
        return true;
    }

  private:
    std::string version_;
    std::string descr_;
};
