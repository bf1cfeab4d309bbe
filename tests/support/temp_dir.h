#pragma once
// A fresh directory per test, removed afterwards; ZO_ROOT, LOCALDIR and friends point into
// it so that no test touches the user's home.
#include <string>

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string File(const std::string& name) const;

  private:
    std::string path_;
};

}  // namespace testing_support
