#pragma once
// The dispenser levels of a job: each level text ("circuit,level,circuit,level...") as sent
// back by a dispenser, parsed into arrays of circuit numbers and levels.
#include <cstdint>
#include <vector>

class HFormula;

struct DspLevelInfo {
    int nCircuits = 0;
    int32_t slaveId = 0;
    std::vector<int> circuits;
    std::vector<double> levels;
};

class HDspLevels {
  public:
    HDspLevels() = default;
    // Copies are deep: each copy owns its own arrays.
    HDspLevels(const HDspLevels&) = default;
    HDspLevels& operator=(const HDspLevels&) = default;
    ~HDspLevels() { Clear(); }

    // Parses the job's level entries (in order, up to the first empty text); 1 when the job
    // has any. A level text is parsed whole, whatever its length.
    int LoadLevels(const HFormula* job);
    // Entry i, or null outside 0..count-1.
    DspLevelInfo* operator[](int i);
    int Count() const { return count_; }
    void Clear();

  private:
    int count_ = 0;
    std::vector<DspLevelInfo> entries_;
};
