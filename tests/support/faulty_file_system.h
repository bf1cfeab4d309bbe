#pragma once
// A file system for tests that counts the store's calls that can change something (opens,
// writes, syncs, renames, unlinks, locks) and makes one of them fail, or stops everything
// from one of them on, as a process killed there would. Installed for its lifetime.
//
//   FaultyFileSystem files;
//   files.Arm(5, FaultyFileSystem::Fault::kCrash);
//   ... run the work; destroy its handles (their descriptors close, as a dying process's do)
//   files.Disarm();  // the next "process" sees what the files hold
#include <cerrno>
#include <string>
#include <vector>

#include "store/files/file_system.h"

namespace testing_support {

class FaultyFileSystem : public store::FileSystem {
  public:
    enum class Fault {
        kFail,        // that call fails with the error; later calls work
        kShortWrite,  // a write moves half its bytes (others fail with the error); later calls work
        kCrash,       // a write moves half its bytes; that call and every later one fail
    };

    FaultyFileSystem();
    ~FaultyFileSystem() override;

    // Faults the `call`-th counted call from now on (1-based).
    void Arm(int call, Fault fault, int error = EIO);
    // No fault from now on; counting starts again.
    void Disarm();
    // As on read-only media: opening for writing, creating, renaming and removing fail (EROFS).
    void SetReadOnly(bool on) { read_only_ = on; }
    int Calls() const { return calls_; }
    bool Crashed() const { return crashed_; }
    bool Fired() const { return fired_; }
    // What the faulted call was, for messages ("rename FRM.DBF.~zo.tmp.1.2").
    const std::string& FaultedCall() const { return faulted_; }
    // Every counted call since armed, in order ("fsync T.DBF", "rename ...").
    const std::vector<std::string>& Log() const { return log_; }

    int Open(const char* path, int flags, mode_t mode) override;
    int Close(int fd) override;
    ssize_t Pread(int fd, void* buffer, size_t size, off_t offset) override;
    ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t offset) override;
    int Fsync(int fd) override;
    int Fstat(int fd, struct stat* st) override;
    int Stat(const char* path, struct stat* st) override;
    int Rename(const char* from, const char* to) override;
    int Unlink(const char* path) override;
    int CopyModeAndOwner(int fd, const struct stat& like) override;
    int Lock(int fd, short type, int64_t offset, int64_t length) override;

  private:
    // What happens to a counted call: go on, fail, or (for writes) move part of the bytes.
    enum class Verdict { kGo, kFail, kPartial };
    Verdict Count(const std::string& what);
    bool Dead();

    store::FileSystem& host_;
    int calls_ = 0;
    int armed_at_ = 0;
    Fault fault_ = Fault::kFail;
    int error_ = EIO;
    bool crashed_ = false;
    bool fired_ = false;
    std::string faulted_;
    std::vector<std::string> log_;
    bool read_only_ = false;
};

}  // namespace testing_support
