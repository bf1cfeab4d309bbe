#pragma once
// The ids a sub-product allows for bases, colorants or cans: the MASK table of its directory,
// or, when that names none of the kind, every id of the kind's own table. An empty list allows
// every id.
#include <cstdint>
#include <memory>
#include <vector>

class CZotable;
class Wdbase;

class CZomask {
  public:
    CZomask() = default;
    // Copies get their own list and keep the source's null flag.
    CZomask(const CZomask&) = default;
    CZomask& operator=(const CZomask&) = default;

    // `kind` is compared on its first two letters, case ignored: "BA" bases, "CO" colorants,
    // "CA" cans. Reopens Y_MASK of `tables` (it stays open); 1 when the list is not empty.
    int Fill(const char* kind, CZotable& tables);
    // Collects the kind's entries of the open mask table `maskDb`; 1 when there was one.
    int Fill(const char* kind, Wdbase* maskDb);

    int Inspect(int32_t id) const;
    int32_t operator[](int i) const;  // 0 outside the list
    int GetLen() const { return static_cast<int>(ids_.size()); }
    void Clear() { ids_.clear(); }
    // When set, id 0 is always allowed.
    void SetNullFlag(int flag) { null_flag_ = flag; }
    int GetNullFlag() const { return null_flag_; }

  private:
    std::vector<int32_t> ids_;
    int null_flag_ = 0;
};

// Owns one heap CZomask, for callers that cannot hold the class itself.
class NECZomask {
  public:
    NECZomask() : mask_(std::make_unique<CZomask>()) {}
    void Clear() { mask_->Clear(); }
    int Fill(const char* kind, Wdbase* maskDb) { return mask_->Fill(kind, maskDb); }
    int GetLen() const { return mask_->GetLen(); }
    int Inspect(int32_t id) const { return mask_->Inspect(id); }

  private:
    std::unique_ptr<CZomask> mask_;
};
