#pragma once
// Starting and reaping child processes without a shell: the program path is executed directly
// with the given arguments, so no argument text is ever interpreted as a command.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace process {

// Exit code reported when a child's status cannot be read.
constexpr uint32_t kUnknownExitCode = 0xFFFFFFFF;

// Starts `program` (a path, not searched) with `args` (argv[0] first) in `directory` (the
// caller's own when empty) and the caller's environment. Signal dispositions and mask are reset
// for the child. 0 and `*pid` on success, else the errno value (also for a directory or
// program that cannot be used).
int Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
          pid_t* pid);

// Waits for the child and reaps it: its exit code, 128 + signal number when a signal ended it,
// kUnknownExitCode when it is not a waitable child.
uint32_t WaitForExit(pid_t pid);

// Runs `program` with `args` to its end and collects its standard output (at most `limit`
// bytes kept). True when it exited with 0.
bool RunForOutput(const std::string& program, const std::vector<std::string>& args, std::string* output,
                  size_t limit = 64 * 1024);

}  // namespace process
