#pragma once
// Work done in a forked child process, for tests of several processes sharing a table. The
// child runs its work and leaves with _exit, never returning into the test framework. What it
// acknowledges (numbers it writes once the store reported a commit done) reaches the parent
// through an anonymous file, which keeps every number written even when the child is killed
// and, unlike a pipe, never blocks a child whose parent is not reading.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wdbase_test {

// The child's side: each number is written with one write, so a kill never leaves half of one.
class Acks {
  public:
    explicit Acks(int fd) : fd_(fd) {}
    void Add(int64_t value) const {
        if (::write(fd_, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(3);
    }

  private:
    int fd_;
};

class ChildProcess {
  public:
    // Forks; the child runs `work` and exits with 0 when it returned true, 1 otherwise.
    explicit ChildProcess(const std::function<bool(const Acks&)>& work) {
        acks_fd_ = memfd_create("acks", 0);
        pid_ = acks_fd_ >= 0 ? fork() : -1;
        if (pid_ == 0) _exit(work(Acks(acks_fd_)) ? 0 : 1);
    }
    ~ChildProcess() {
        if (Running()) Kill();
        Wait();
        if (acks_fd_ >= 0) close(acks_fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running() {
        if (!Started() || ended_) return false;
        ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return !ended_;
    }
    void Kill() {
        if (Started() && !ended_) kill(pid_, SIGKILL);
    }
    // Waits for the child to end; its wait status.
    int Wait() {
        if (Started() && !ended_) ended_ = waitpid(pid_, &status_, 0) == pid_;
        return status_;
    }
    // True when the child ended on its own and its work succeeded.
    bool Succeeded() {
        const int status = Wait();
        return ended_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // How the child ended, for messages.
    std::string Outcome() {
        const int status = Wait();
        if (!ended_) return "not started";
        if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
        return "exited with " + std::to_string(WEXITSTATUS(status));
    }
    // Every number the child acknowledged, in order (once it has ended).
    std::vector<int64_t> Acknowledged() {
        Wait();
        struct stat st;
        std::vector<int64_t> values;
        if (acks_fd_ < 0 || fstat(acks_fd_, &st) != 0) return values;
        values.resize(static_cast<size_t>(st.st_size) / sizeof(int64_t));
        const size_t bytes = values.size() * sizeof(int64_t);
        if (pread(acks_fd_, values.data(), bytes, 0) != static_cast<ssize_t>(bytes)) values.clear();
        return values;
    }

  private:
    pid_t pid_ = -1;
    int acks_fd_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace wdbase_test
