#pragma once
// Making a shared table on first need. Two programs may find it missing at the same moment; a
// table is created whole in a scratch file and renamed into place, so the second creation would
// replace the first one's table, and with it whatever the first program wrote into it meanwhile.
#include <functional>
#include <string>

class Wdbase;

// An exclusive lock on a directory (a host path) for the life of the object, among programs that
// take it too. The system drops it when the program dies, so a killed holder never blocks others.
class DirectoryLock {
  public:
    // With `wait`, waits while another program holds it; else gives up at once.
    DirectoryLock(const std::string& host, bool wait);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool Held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

// Runs `create` for the table bound to `db` (closed) only when its file is missing, with its
// directory locked against other programs doing the same. True when the table is there afterwards:
// made by `create` here, or found made.
bool CreateTableOnce(Wdbase& db, const std::function<bool()>& create);
