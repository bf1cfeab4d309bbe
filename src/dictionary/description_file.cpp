// The data set's description line: the first line of "FVERS.DAT" in the data directory, its
// version in columns 1-6 and the description from column 7.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "dictionary/table_set_ex.h"
#include "platform/code_page.h"
#include "platform/host_path.h"
#include "store/files/whole_file.h"

namespace {

constexpr size_t kMaxLine = 4095;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// "%-5.2f " of `version`, whatever the process locale.
std::string VersionColumns(double version) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, version, std::chars_format::fixed, 2);
    std::string text = ec == std::errc() ? std::string(buf, end) : "0.00";
    if (text.size() < 5) text.resize(5, ' ');
    return text + " ";
}

// The leading number of `line` after blanks ("2.50  ABC" gives 2.5); 0 when there is none.
double LeadingVersion(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    double value = 0;
    if (start != std::string::npos) std::from_chars(line.data() + start, line.data() + line.size(), value);
    return value;
}

}  // namespace

std::string& CZotableEx::getFversFileName() {
    static std::string name = "FVERS.DAT";
    return name;
}

std::string CZotableEx::GetGdataDescr() {
    if (GetDataDir().empty()) return "";
    std::string host;
    if (!platform::HostPath(GetDataDir() + getFversFileName(), &host)) return "";
    File file(std::fopen(host.c_str(), "rb"));
    if (!file) return "";
    std::string line;
    int c;
    while (line.size() < kMaxLine && (c = std::fgetc(file.get())) != EOF && c != '\n') {
        // A NUL ends the text as it would end any C string read from the file.
        if (c == '\0') break;
        if (c != '\r') line.push_back(static_cast<char>(c));
    }
    Wdbase* param = Handle(Y_PARAM);
    if (param != nullptr && param->GetOemMode() == 0) line = platform::OemToAnsi(line);
    return line;
}

bool CZotableEx::SetGdataDescr(double version, const std::string* descr) {
    if (version < 0 || GetDataDir().empty()) return false;
    std::string text;
    if (descr != nullptr) {
        text = *descr;
    } else {
        std::string current = GetGdataDescr();
        text = current.size() > 6 ? current.substr(6) : "";
    }
    if (text.size() > 26) text.resize(26);
    text.resize(26, ' ');
    std::string line = VersionColumns(version) + text;
    size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    Wdbase* param = Handle(Y_PARAM);
    if (param != nullptr && param->GetOemMode() == 0) line = platform::AnsiToOem(line);

    std::string host;
    if (!platform::HostPath(GetDataDir() + getFversFileName(), &host)) return false;
    // Written whole beside the old file and renamed over it: a kill or a full disk midway must
    // not leave a data set without its description.
    return store::WriteWholeFile(host, line, nullptr);
}

bool CZotableEx::SetGdataDescr(const std::string& line) {
    if (line.empty()) return true;
    if (GetDataDir().empty()) return false;
    std::string descr = line.size() > 6 ? line.substr(6) : "";
    return SetGdataDescr(LeadingVersion(line), &descr);
}
