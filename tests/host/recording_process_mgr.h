#pragma once
// A program manager that records its start failures instead of showing them, and small helpers
// the program-manager tests share.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "host/process_mgr.h"

namespace host_test {

struct ExecError {
    uint32_t error;
    std::string name;
};

class RecordingProcessMgr : public CProcessMgr {
  public:
    void OnExecError(uint32_t error, const std::string& name) override { errors.push_back({error, name}); }

    std::vector<ExecError> errors;
};

// True while this process has a child that was not reaped yet, running or ended.
inline bool HasUnreapedChild() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

inline void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace host_test
