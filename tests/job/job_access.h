#pragma once
// The job's protected reading and parsing steps, opened for the tests.
#include <cstdio>
#include <string>

#include "job/hformula.h"

namespace job_test {

class OpenJob : public HFormula {
  public:
    using HFormula::ParseCntString;
    using HFormula::TxtFileRead;

    // Reads `text` as a job text through a temporary file.
    int ReadText(const std::string& text) {
        std::FILE* file = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
        const int result = TxtRead(file);
        std::fclose(file);
        return result;
    }
};

// What `write` puts into a stream, as a text.
template <typename WriteTo>
std::string Captured(WriteTo write) {
    std::FILE* file = std::tmpfile();
    write(file);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// What Write produces, as a text.
inline std::string Written(HFormula& job, const char* cntText = nullptr) {
    return Captured([&](std::FILE* file) { job.Write(file, cntText); });
}

inline std::string Dumped(const HFormula& job) {
    return Captured([&](std::FILE* file) { job.CDump(file); });
}

// The dump without the job's address, which differs from run to run.
inline std::string WithoutAddress(std::string dump) {
    const std::string mark = "MemAddress ";
    const size_t at = dump.find(mark);
    if (at == std::string::npos) return dump;
    const size_t end = dump.find(' ', at + mark.size());
    return dump.replace(at + mark.size(), end - at - mark.size(), "ADDR");
}

}  // namespace job_test
