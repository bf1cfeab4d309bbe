#pragma once
// A workstation with data set 1 at C:\GDATA\01\ and a table set pointed at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/trace.h"
#include "store/wdbase.h"
#include "support/dataset_builder.h"
#include "tables/table_set.h"

namespace tables_test {

// Collects the trace channel's messages while alive.
class TraceCapture {
  public:
    TraceCapture() { platform::SetTraceCallback(&TraceCapture::Collect, this); }
    ~TraceCapture() { platform::SetTraceCallback(nullptr, nullptr); }
    const std::vector<std::string>& messages() const { return messages_; }
    bool Contains(const std::string& text) const {
        for (const std::string& message : messages_) {
            if (message.find(text) != std::string::npos) return true;
        }
        return false;
    }

  private:
    static void Collect(const char* text, int, void* user) {
        static_cast<TraceCapture*>(user)->messages_.emplace_back(text);
    }
    std::vector<std::string> messages_;
};

class TablesTest : public ::testing::Test {
  protected:
    static constexpr const char* kDataDir = "C:\\GDATA\\01\\";

    void Build() {
        ASSERT_TRUE(data_.Write());
        ASSERT_TRUE(data_.Register(1));
        ASSERT_EQ(tables_.SetDataId(1), 1);
    }

    // Opens a table of the set, failing the test when it does not open.
    Wdbase* OpenTable(ZOSPEC spec) {
        Wdbase* db = tables_.Handle(spec);
        EXPECT_EQ(tables_.Open(db), 1) << spec;
        return db;
    }

    // Stands Y_PRODUCTS (and Y_SUBPRODS when `subproduct` is not 0) on the given records.
    void StandOn(int32_t product, int32_t subproduct) {
        tables_.CloseAll(ZO_LEVEL_PRODUCT | ZO_LEVEL_SUBPRODUCT);
        Wdbase* products = tables_.Handle(Y_PRODUCTS);
        if (!products->IsOpen()) {
            ASSERT_EQ(tables_.Open(products), 1);
        }
        ASSERT_EQ(tables_.Select(products, product), 1);
        if (subproduct == 0) return;
        Wdbase* subprods = tables_.Handle(Y_SUBPRODS);
        ASSERT_EQ(tables_.Open(subprods), 1);
        ASSERT_EQ(tables_.Select(subprods, subproduct), 1);
    }

    testing_support::ScopedWorkstation ws_;
    testing_support::DatasetBuilder data_{kDataDir};
    CZotable tables_;
};

}  // namespace tables_test
