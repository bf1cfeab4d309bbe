// The copy of a parent as its child: what it refuses to touch, what it replaces, and what a
// failed or killed system call at any step leaves in the child directory.
#include <gtest/gtest.h>

#include "child_build_fixture.h"
#include "datasets/problem_log.h"
#include "support/faulty_file_system.h"

namespace child_build_test {
namespace {

void Touch(const std::string& host, const std::string& text = "keep") {
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream(host) << text;
}

TEST_F(ChildBuildTest, CopyRefusesChildDirectoriesItMustNotTouch) {
    const TreeSignature parent = SignatureOf(ParentHost());
    Touch(Host("C:\\OTHER\\PRODUCTS.DBF"));
    Touch(Host("C:\\NOTDATA\\keep.txt"));
    Touch(Host("C:\\AFILE"));
    fs::create_directory_symlink(Host("C:\\OTHER"), Host("C:\\GDATA") + "/LINKED");
    struct Case {
        const char* child;
        int expected;
    };
    const Case cases[] = {
        {"C:\\NOTDATA\\", ZO_CHILD_NOT_DATA_SET},        // holds something else than a data set
        {"C:\\AFILE\\", ZO_CHILD_NOT_DATA_SET},          // a file
        {"C:\\GDATA\\SAMPLE\\KID\\", ZO_CHILD_BAD_DIR},  // inside the parent
        {"C:\\GDATA\\", ZO_CHILD_BAD_DIR},               // holding the parent
        {"C:\\GDATA\\LINKED\\", ZO_CHILD_BAD_DIR},       // a link to another data set
        {"C:\\", ZO_CHILD_BAD_DIR},                      // a drive itself
        {"GDATA\\KID\\", ZO_CHILD_BAD_DIR},              // relative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        ASSERT_TRUE(child_.Init(kParent, c.child, "1.00  Child", false));
        EXPECT_EQ(child_.CopyGData(), c.expected);
    }
    EXPECT_EQ(dictionary_test::ReadHostFile(Host("C:\\NOTDATA\\keep.txt")), "keep");
    EXPECT_EQ(dictionary_test::ReadHostFile(Host("C:\\AFILE")), "keep");
    EXPECT_EQ(dictionary_test::ReadHostFile(Host("C:\\OTHER\\PRODUCTS.DBF")), "keep");
    EXPECT_TRUE(fs::is_symlink(Host("C:\\GDATA") + "/LINKED"));
    EXPECT_FALSE(fs::exists(ParentHost() + "/KID"));
    EXPECT_EQ(SignatureOf(ParentHost()), parent);
}

TEST_F(ChildBuildTest, CopyNeedsAParentWithADataId) {
    Touch(Host("C:\\EMPTY\\PRODUCTS.DBF"));
    Zo_GDataChild child;
    EXPECT_FALSE(child.Init("C:\\EMPTY\\", kChild, "1.00  Child", false));
    EXPECT_EQ(child.CopyGData(), ZO_CHILD_FAILED);
    EXPECT_FALSE(fs::exists(ChildHost()));
}

TEST_F(ChildBuildTest, CopyReplacesAFormerChildOrAnEmptyDirectory) {
    // The parent holds a link, which is not copied (a later prune of the child could follow it).
    Touch(Host("C:\\OUTSIDE\\precious.txt"));
    fs::create_directory_symlink(Host("C:\\OUTSIDE"), ParentHost() + "/LINK");
    fs::create_directories(ChildHost());
    ASSERT_TRUE(child_.Init(kParent, kChild, "1.00  Child", false));
    ASSERT_EQ(child_.CopyGData(), ZO_CHILD_DONE);
    EXPECT_EQ(SignatureOf(ChildHost()), SignatureOf(ParentHost()));
    EXPECT_FALSE(fs::exists(ChildHost() + "/LINK"));

    Touch(ChildHost() + "/left-over.txt");
    ASSERT_EQ(child_.CopyGData(), ZO_CHILD_DONE);
    EXPECT_FALSE(fs::exists(ChildHost() + "/left-over.txt"));
    EXPECT_EQ(SignatureOf(ChildHost()), SignatureOf(ParentHost()));
    EXPECT_FALSE(fs::exists(ChildHost() + ".~old"));
    EXPECT_TRUE(fs::exists(Host("C:\\OUTSIDE\\precious.txt")));
}

TEST_F(ChildBuildTest, DirectoriesOfAScratchNameThatItDidNotMakeAreLeftAlone) {
    ASSERT_TRUE(child_.Init(kParent, kChild, "1.00  Child", false));
    ASSERT_EQ(child_.CopyGData(), ZO_CHILD_DONE);
    const TreeSignature child = SignatureOf(ChildHost());
    for (const char* suffix : {".~old", ".~new"}) {
        SCOPED_TRACE(suffix);
        Touch(ChildHost() + suffix + "/mine.txt", "a person's file");
        EXPECT_EQ(child_.CopyGData(), ZO_CHILD_BAD_DIR);
        EXPECT_EQ(dictionary_test::ReadHostFile(ChildHost() + suffix + "/mine.txt"), "a person's file");
        EXPECT_EQ(SignatureOf(ChildHost()), child);
        const std::string log =
            dictionary_test::ReadHostFile(Host(ProblemLog::LogFile(ProblemLog::kChildSuffix)));
        EXPECT_NE(log.find("a directory this library did not make is in the way: left alone"),
                  std::string::npos)
            << log;
        fs::remove_all(ChildHost() + suffix);
    }
    // An empty one holds nothing to lose.
    fs::create_directories(ChildHost() + ".~new");
    EXPECT_EQ(child_.CopyGData(), ZO_CHILD_DONE);
    EXPECT_FALSE(fs::exists(ChildHost() + ".~new"));
}

// A failure, or a kill, at each counted system call of a build that replaces a former child:
// the child directory then holds the former child or the new one whole (or, killed between
// the two renames, the former child waits aside), and the next build completes.
TEST_F(SmallParentTest, AFaultAtAnyStepLeavesTheFormerChildOrTheNewOne) {
    const std::vector<std::string> rules = {Card("00000000", "CNTS", "DELETE  =", "(VAL(ID)=2)")};
    ASSERT_TRUE(Define(rules));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    const TreeSignature built = SignatureOf(ChildHost());
    ASSERT_TRUE(Define({}));
    ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
    const TreeSignature former = SignatureOf(ChildHost());
    ASSERT_NE(former, built);
    fs::copy(ChildHost(), Host("C:\\FORMER"), fs::copy_options::recursive);
    ASSERT_TRUE(Define(rules));

    using Fault = testing_support::FaultyFileSystem::Fault;
    for (Fault fault : {Fault::kFail, Fault::kCrash}) {
        bool fired = true;
        for (int call = 1; fired; ++call) {
            SCOPED_TRACE(::testing::Message()
                         << (fault == Fault::kCrash ? "crash" : "fail") << " at call " << call);
            int result;
            std::string faulted;
            {
                testing_support::FaultyFileSystem files;
                files.Arm(call, fault);
                result = child_.CreateChild(nullptr, true);
                fired = files.Fired();
                faulted = files.FaultedCall();
            }
            const TreeSignature now = SignatureOf(ChildHost());
            if (now.empty()) {
                EXPECT_EQ(SignatureOf(ChildHost() + ".~old"), former);
            } else {
                EXPECT_TRUE(now == former || now == built)
                    << "against the former child: " << FirstDifference(now, former)
                    << "; against the new one: " << FirstDifference(now, built);
                if (result == ZO_CHILD_DONE) {
                    EXPECT_TRUE(now == built)
                        << FirstDifference(now, built) << " after " << faulted << " failed";
                }
            }
            // The next build completes, and a former child it replaces comes back first.
            ASSERT_EQ(child_.CreateChild(nullptr, true), ZO_CHILD_DONE);
            const TreeSignature completed = SignatureOf(ChildHost());
            EXPECT_TRUE(completed == built) << FirstDifference(completed, built);
            EXPECT_FALSE(fs::exists(ChildHost() + ".~new"));
            EXPECT_FALSE(fs::exists(ChildHost() + ".~old"));
            if (HasFatalFailure()) return;
            // Back to the former child for the next step.
            fs::remove_all(ChildHost());
            fs::copy(Host("C:\\FORMER"), ChildHost(), fs::copy_options::recursive);
        }
    }
}

}  // namespace
}  // namespace child_build_test
