#pragma once
// The identity of a data set: its data-id text, its absolute data id and its version. The data-id
// text is ten characters: "3", the version's integer part in two digits, the fourth to eighth
// characters of the absolute id printed in ten columns, the version's two fraction digits
// (absolute id 1234567890 at version 1.05 is "3014567805").
#include <cstdint>
#include <string>

class Zo_GDataID {
  public:
    // Takes the version from the data-id text `idText` and stores `absId`; the stored data-id
    // text stays as it was. False (nothing changed) for a text that does not start with "3", is
    // shorter than ten characters, or holds no digits where the version stands.
    bool SetData(uint32_t absId, const std::string& idText);
    // Stores `absId` and `version` and builds the data-id text from them. False (nothing
    // changed) for id 0, a null version, or one that is no number, negative, or 100 or more.
    bool SetData(uint32_t absId, const char* version);
    // Stores `version` and builds the data-id text from it and the stored absolute id. False
    // (nothing changed) as for SetData.
    bool SetVersion(const char* version);

    std::string GetVersion() const { return version_; }
    uint32_t GetAbsDataID() const { return abs_id_; }
    std::string& GetDataIDString(std::string& out) const { return out = id_text_; }

  private:
    std::string id_text_;
    uint32_t abs_id_ = 0;
    std::string version_;
};
