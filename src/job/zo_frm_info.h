#pragma once
// A numbered information list of a job (formula info, colour-matching info, external
// additives): three parallel arrays of numbers, labels and values.
#include <string>
#include <vector>

class Zo_FrmInfo {
  public:
    // Numbers below 1 are refused (0). A number at or past the count appends; a smaller one
    // overwrites the entry at position number - 1.
    int AddInfo(int number, const std::string& label, const std::string& value);

    // Entry i, or ""/0 past the end; a negative position throws std::invalid_argument.
    std::string GetLabel(int i) const;
    std::string GetValue(int i) const;
    int GetNum(int i) const;
    int GetNum() const { return static_cast<int>(numbers_.size()); }
    void Clear();

    bool operator==(const Zo_FrmInfo&) const = default;

  private:
    std::vector<unsigned int> numbers_;
    std::vector<std::string> labels_;
    std::vector<std::string> values_;
};
