#pragma once
// The register of tank refillings (table REFILL in the local directory): every refilling of a
// colorant tank is appended with the lot code poured in, so a dispenser document can name the
// lot each colorant of a formula came from.
#include <cstdint>
#include <string>

#include "store/wdbase.h"

struct Zo_RefillInfo;

class Zo_LotRefillingDb {
  public:
    Zo_LotRefillingDb() = default;
    Zo_LotRefillingDb(const Zo_LotRefillingDb&) = default;
    Zo_LotRefillingDb& operator=(const Zo_LotRefillingDb&) = default;
    virtual ~Zo_LotRefillingDb() = default;

    // The open table, opened (with its four indexes) on first use; a missing table is created
    // first when `create` is true. Null when it is missing and not to be created, or cannot
    // be created or opened.
    Wdbase* GetDb(bool create);

    // Records the refilling of `info`'s tank number `tank` (an index into its tank list).
    // 0 without a table or without `info`, or when the record could not be written; 1 when
    // done. A `tank` outside the list throws std::out_of_range and leaves the table as it was.
    int Add(Zo_RefillInfo* info, int tank);

    // The lot code of the latest refilling of the colorant in the dispenser for the data set
    // (latest by date and time); "" when there is none, or for colorant or dispenser id 0.
    std::string GetLastRefillingCode(uint32_t dataId, int32_t colorantId, int32_t dispenserId);

  private:
    Wdbase m_Db;
};
