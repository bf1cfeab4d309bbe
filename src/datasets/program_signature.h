#pragma once
// The program signature: which program, in which version, did something to a data set, and
// when: "zotable #1.4.0 [2026-12-13] (11:30:00)". A data set records the signature of the
// program that last checked it, so that a selection checks it again only under another
// program or version.
#include <string>

class CZotableEx;

// The signature of this build ("zotable" and its version) stamped with the local time now.
std::string GetSignature();

// Splits a signature into its name, version, date ("YYYY-MM-DD") and time ("hh:mm:ss"), each
// trimmed; an empty `signature` is first replaced by GetSignature(). False, and all four
// outputs empty, unless the name and version are not empty, the date has 10 characters and the
// time 8.
bool GetSignatureData(std::string& signature, std::string& name, std::string& version, std::string& date,
                      std::string& time);

// Whether the data set selected in `tables` needs its check: false only when its CHECK_INFO
// setting holds a valid signature with this program's name and version (case ignored).
// `lastSignature` receives the stored signature, `currentSignature` this program's.
bool NeedsAdvancedCheck(CZotableEx& tables, std::string& lastSignature, std::string& currentSignature);
