// The colorant-function text parser on arbitrary text: a result of 1 always comes with a
// well-formed, non-empty formula.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formula/yformula.h"
#include "job/hformula.h"

namespace {

class CntJob : public HFormula {
  public:
    using HFormula::ParseCntString;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    HFormula::AcceptExtAdditive = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CntJob job;
    const int result = job.ParseCntString(nullptr, text.c_str());
    std::string formula;
    job.GetFrm(&formula, nullptr);
    yformula parsed;
    parsed.set(formula);
    if (result == 1 && parsed.count() < 1) std::abort();
    if (result == 0 && !formula.empty()) std::abort();  // a failure leaves the empty formula as it was
    return 0;
}
