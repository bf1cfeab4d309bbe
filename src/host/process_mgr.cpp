#include "host/process_mgr.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/process_lookup.h"
#include "host/process_shortcut.h"
#include "host/process_spawn.h"
#include "host/process_table.h"
#include "host/process_window.h"
#include "platform/host_path.h"
#include "platform/notice.h"

namespace {

constexpr char kUnknownErrorText[] = "Unknown error.";
constexpr char kErrorTitle[] = "Error";

// `file`, or the target it leads to when it is a shortcut.
std::string WithoutShortcut(const std::string& file) {
    std::string target;
    return CProcessMgr::GetLinkInfo(file, &target) ? target : file;
}

// Only positive ids name one process: waiting on 0 or a negative id (a large handle cast to pid_t)
// would reap any child of a process group.
bool IsProcessId(uint32_t handle) { return handle != 0 && handle <= static_cast<uint32_t>(INT32_MAX); }

// The identity of an existing file, for comparing two names of it.
bool FileIdentity(const std::string& name, struct stat* st) {
    std::string host;
    return platform::HostPath(name, &host) && ::stat(host.c_str(), st) == 0;
}

}  // namespace

uint32_t CProcessMgr::Execute(const std::string& file, const std::string& params,
                              const std::string& directory, int wait, uint32_t* process_id) {
    const std::string target = WithoutShortcut(file);
    std::string host_directory;
    if (!directory.empty()) {
        // The directory is named rather than the program: it is what the user has to fix.
        if (int error = process::LocateDirectory(directory, &host_directory); error != 0) {
            OnExecError(static_cast<uint32_t>(error), directory);
            return 0;
        }
    }
    std::string program;
    int error = process::LocateProgram(target, directory, &program);
    if (error == 0) error = process::CheckExecutable(program);
    std::vector<std::string> args{program};
    if (error == 0 && !SplitArguments(params, &args)) error = EINVAL;
    pid_t pid = 0;
    if (error == 0) error = process::Spawn(program, args, host_directory, &pid);
    if (error != 0) {
        OnExecError(static_cast<uint32_t>(error), file);
        return 0;
    }
    if (wait != 0) return process::WaitForExit(pid);
    if (process_id != nullptr) *process_id = static_cast<uint32_t>(pid);
    return static_cast<ProcessHandle>(pid);
}

uint32_t CProcessMgr::Execute(const std::string& command, int wait, uint32_t* process_id) {
    std::string file;
    std::string params;
    std::string directory;
    if (ParseCommand(command, &file, &params, &directory) == 0) {
        OnExecError(EINVAL, command);
        return 0;
    }
    return Execute(file, params, directory, wait, process_id);
}

int CProcessMgr::ParseCommand(const std::string& command, std::string* file, std::string* params,
                              std::string* directory) {
    SetCommandText(command);
    std::string word;
    std::string found_directory;
    LEXER token = LexCommand(&word);
    if (token == kLexCd) {
        if (LexCommand(&found_directory) != kLexWord || LexCommand(&word) != kLexSemicolon) return 0;
        token = LexCommand(&word);
    }
    if (token != kLexWord || word.empty()) return 0;
    const std::string found_file = word;
    std::string found_params;
    while ((token = LexCommand(&word)) == kLexWord) {
        if (!found_params.empty()) found_params += ' ';
        found_params += QuoteArgument(word);
    }
    // Only the end may follow: a second "cd", a stray ";" or an open quote make the command
    // ambiguous, and running a guess would be worse than refusing.
    if (token != kLexEnd) return 0;
    if (file != nullptr) *file = found_file;
    if (params != nullptr) *params = found_params;
    if (directory != nullptr) *directory = found_directory;
    return 1;
}

void CProcessMgr::SetCommandText(const std::string& command) { lexer_.Reset(command); }

LEXER CProcessMgr::LexCommand(std::string* word) { return lexer_.Next(word); }

int CProcessMgr::FindExecutableA(const std::string& file, int report) {
    std::string program;
    int error = process::LocateProgram(WithoutShortcut(file), "", &program);
    if (error == 0) error = process::CheckExecutable(program);
    // A file that exists but cannot run may still be a document the desktop opens.
    if (error == EACCES && process::HasDefaultApplication(program)) error = 0;
    if (error == 0) return 1;
    if (report != 0) OnExecError(static_cast<uint32_t>(error), file);
    return 0;
}

int CProcessMgr::GetLinkInfo(const std::string& shortcut, std::string* target) {
    std::string host;
    if (!platform::HostPath(shortcut, &host)) return 0;
    return process::ReadShortcut(host, target) ? 1 : 0;
}

int CProcessMgr::CompareFilenames(const std::string& first, const std::string& second) {
    struct stat a;
    struct stat b;
    if (!FileIdentity(first, &a) || !FileIdentity(second, &b)) return 1;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 0 : 1;
}

uint32_t CProcessMgr::IsProgramRunning(const std::string& program) {
    if (InitToolhelp32() == 0) return 0;
    const std::string target = WithoutShortcut(program);
    const size_t separator = target.find_last_of("/\\");
    return process::FindProcessByExecutableName(
        separator == std::string::npos ? target : target.substr(separator + 1));
}

int32_t CProcessMgr::IsProgramRunning(ProcessHandle handle) {
    if (!IsProcessId(handle)) return -1;
    siginfo_t info{};
    // WNOWAIT leaves an ended child waitable, so the caller's Wait still gets its exit code.
    int result;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(handle), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return -1;
    return info.si_pid == 0 ? static_cast<int32_t>(handle) : 0;
}

int CProcessMgr::SwitchProcessIntoForeground(const std::string& program) {
    const uint32_t pid = IsProgramRunning(program);
    return pid != 0 ? SwitchProcessIntoForeground(pid) : 0;
}

int CProcessMgr::SwitchProcessIntoForeground(uint32_t process_id) {
    return process_id != 0 && process::ActivateProcessWindow(process_id) ? 1 : 0;
}

uint32_t CProcessMgr::Wait(ProcessHandle handle) {
    if (!IsProcessId(handle)) return process::kUnknownExitCode;
    return process::WaitForExit(static_cast<pid_t>(handle));
}

int CProcessMgr::GetErrorText(uint32_t error, std::string* text) {
    const char* description = ::strerrordesc_np(static_cast<int>(error));
    if (description == nullptr) return 0;
    *text = description;
    return 1;
}

int CProcessMgr::InitToolhelp32() {
    static const int available = process::ProcessListAvailable() ? 1 : 0;
    return available;
}

void CProcessMgr::OnExecError(uint32_t error, const std::string& name) {
    std::string text;
    if (GetErrorText(error, &text) == 0) text = kUnknownErrorText;
    platform::Notify(kErrorTitle, name + "\r\n" + text);
}
