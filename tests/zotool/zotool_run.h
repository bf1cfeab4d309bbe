#pragma once
// Runs the zotool program built beside the tests (ZOTOOL names it) through the shell.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zotool_test {

struct Outcome {
    int status;
    std::string out;
};

// $ZOTOOL, else the zotool of the build the tests belong to.
inline std::string Program() {
    if (const char* program = std::getenv("ZOTOOL")) return program;
#ifdef ZO_BINARY_DIR
    return ZO_BINARY_DIR "/tools/zotool/zotool";
#else
    return "zotool";
#endif
}

// Standard output and standard error together in `out`. Redirections in `arguments` apply
// after that merge, so "< input" feeds the program and "2> file" keeps its errors apart.
// `environment` and `arguments` are fixed texts of the tests and temporary paths, never outside
// input.
inline Outcome Zotool(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" + Program() + "' 2>&1 " + arguments;
    Outcome run{-1, ""};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace zotool_test
