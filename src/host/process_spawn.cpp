/*
 * Starts child programs through posix_spawn, with no shell, and reaps them. Each public function
 * builds a SpawnSetup on the stack, adds its file actions and then calls Start; the setup releases
 * its attributes and actions when it goes out of scope. RunForOutput sends standard input and
 * standard error to /dev/null and standard output into a pipe. It drains that pipe before
 * WaitForExit reaps the child.
 */
#include "host/process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace process {
namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
        // A host program often ignores SIGPIPE or blocks signals; its companion programs must
        // start with the ordinary defaults.
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setsigmask(&attr_, &none);
        // Without these flags posix_spawn ignores both sets above.
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int ChangeDirectory(const std::string& directory) {
        return posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }
    int Redirect(int from_fd, int to_fd) {
        return posix_spawn_file_actions_adddup2(&actions_, from_fd, to_fd);
    }
    int OpenNull(int fd, int flags) {
        return posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0);
    }

    int Start(const std::string& program, const std::vector<std::string>& args, pid_t* pid) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        // argv points into the strings of `args`, which outlive the call; the closing null ends
        // the list as exec requires.
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        return posix_spawn(pid, program.c_str(), &actions_, &attr_, argv.data(), environ);
    }

  private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

void CloseFd(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace

int Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
          pid_t* pid) {
    SpawnSetup setup;
    if (!directory.empty()) {
        if (int error = setup.ChangeDirectory(directory); error != 0) return error;
    }
    return setup.Start(program, args, pid);
}

uint32_t WaitForExit(pid_t pid) {
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid) return kUnknownExitCode;
    if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
    // For example, a child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return kUnknownExitCode;
}

bool RunForOutput(const std::string& program, const std::vector<std::string>& args, std::string* output,
                  size_t limit) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of every child; the dup2 action gives this child a
    // copy on descriptor 1 without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    SpawnSetup setup;
    pid_t pid = 0;
    int error = setup.OpenNull(STDIN_FILENO, O_RDONLY);
    if (error == 0) error = setup.Redirect(fds[1], STDOUT_FILENO);
    if (error == 0) error = setup.OpenNull(STDERR_FILENO, O_WRONLY);
    if (error == 0) error = setup.Start(program, args, &pid);
    // The parent's write end is closed even after a failed start; if it stayed open, read would
    // never see end of file once the child exits.
    CloseFd(fds[1]);
    if (error != 0) {
        CloseFd(fds[0]);
        return false;
    }
    output->clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Keep draining past the limit so the child never blocks on a full pipe.
        size_t room = limit > output->size() ? limit - output->size() : 0;
        // room is what the limit still allows: with limit 10, 8 bytes kept and 4096 read, 2 bytes
        // are appended and later reads append none.
        output->append(buffer, std::min(room, static_cast<size_t>(got)));
    }
    CloseFd(fds[0]);
    return WaitForExit(pid) == 0;
}

}  // namespace process
