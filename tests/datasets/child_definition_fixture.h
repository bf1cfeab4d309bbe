#pragma once
// A parent data set with a data id in a fresh workstation, for the tests of child definitions,
// and small readers of what a definition holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasets/gdata_child.h"
#include "datasets/gdata_selection.h"
#include "dictionary/table_set_ex.h"
#include "support/dataset_builder.h"
#include "support/scoped_env.h"

namespace child_test {

class ChildDefinitionTest : public ::testing::Test {
  protected:
    static constexpr const char* kParent = "C:\\GDATA\\01\\";
    static constexpr const char* kChild = "C:\\GDATA\\CHILD\\";

    void SetUp() override {
        CZotableEx tables;
        ASSERT_EQ(CreateGData(tables, "C:\\GDATA\\01", "1.00  Parent", nullptr, 0), ZO_GDATA_SELECTED);
        parent_id_ = tables.GetParamGdataId(false);
        tables.CloseAll();
        ASSERT_NE(parent_id_, 0u);
    }

    // A valid child of the parent, without its own data id unless asked.
    void InitChild(Zo_GDataChild& child, bool ownId = false) {
        ASSERT_TRUE(child.Init(kParent, kChild, "1.00  Child", ownId));
    }

    // A host path in the workstation's directory for a definition file.
    std::string DefinitionFile(const std::string& name) const { return ws_.root() + "/" + name; }

    testing_support::ScopedWorkstation ws_;
    testing_support::ScopedEnv appdir_{"ZO_APPDIR", std::string(ZO_SOURCE_DIR) + "/data/"};
    uint32_t parent_id_ = 0;
};

// The value of the first card with this section, table and key (columns as cards hold them,
// padded), "" when none.
inline std::string CardValue(const Zo_GDataChild& child, const std::string& section, const std::string& table,
                             const std::string& key) {
    for (const std::string& line : child.GetCards()) {
        const Zo_GDataChild::Card card = Zo_GDataChild::SplitCard(line);
        if (card.section == section && card.table == table && card.key == key) return card.value;
    }
    return "";
}

}  // namespace child_test
