#include "inventory/batch_barcode.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/host_path.h"
#include "registry/number_counter.h"
#include "store/wdbase.h"
#include "tables/handle_position.h"

namespace {

// The number a text starts with (blanks first are skipped); 0 when it starts with none.
uint64_t LeadingNumber(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    uint64_t n = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), n);
    return n;
}

// The highest barcode number INVENT holds, records marked deleted included.
uint64_t HighestStored(Wdbase& invent) {
    KeptHandlePosition kept(&invent);
    invent.SelectIdx(0);
    uint64_t highest = 0;
    for (bool more = invent.Top() != 0; more && !invent.Eof(); more = invent.Next() != 0)
        highest = std::max(highest, LeadingNumber(invent.Read("BARCODE", 1, 1)));
    return highest;
}

}  // namespace

bool NextBatchBarcode(Wdbase& invent, std::string* barcode) {
    const uint64_t number = TakeNumber(platform::HostPathOrEmpty(invent.GetPath() + kBarcodeCounterFile),
                                       HighestStored(invent) + 1);
    if (number == 0) return false;
    *barcode = std::to_string(number);
    return true;
}
