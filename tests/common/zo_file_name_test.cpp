/*
 * Tests the file-name helpers on backslash and slash paths: Zo_GetFileExt finds the extension, the
 * in-place routines cut a path to its directory or drop its extension, Zo_AddTrailingBackslash
 * ends a directory, and Zo_AddAppDirAndFile joins ZO_APPDIR with a file name. With ZO_ACP set to
 * 932, a double-byte character whose second byte is 0x5C must not be read as a separator.
 */
#include "common/zo_file_name.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

TEST(ZoGetFileExt, FromTheFirstDotOfTheName) {
    // The extension starts at the first dot after the last separator, so a dotted directory never
    // counts and "NAME.TAR.GZ" gives ".TAR.GZ"; an empty path or one ending in a separator gives
    // null.
    struct Case {
        const char* path;
        const char* ext;  // null: none
    } cases[] = {
        {"C:\\GDATA\\PRODUCTS.DBF", ".DBF"},
        {"C:\\X.Y\\NAME", nullptr},
        {"NAME.TAR.GZ", ".TAR.GZ"},
        {"C:\\A.B\\N.C.D", ".C.D"},
        {"/srv/t.d/N.NTX", ".NTX"},
        {"", nullptr},
        {"C:\\DIR\\", nullptr},
    };
    for (const Case& c : cases) {
        const char* ext = Zo_GetFileExt(c.path);
        if (c.ext == nullptr) {
            EXPECT_EQ(ext, nullptr) << c.path;
        } else {
            ASSERT_NE(ext, nullptr) << c.path;
            EXPECT_STREQ(ext, c.ext);
        }
    }
    EXPECT_EQ(Zo_GetFileExt(nullptr), nullptr);
}

using Routine = void (*)(std::string*);

TEST(ZoFileName, PathPiecesInPlace) {
    // Zo_GetFilePath keeps up to the last separator and gives ".\\" when there is none.
    // Zo_GetFilePathName cuts from the first dot of the whole path, directory included.
    // Zo_AddTrailingBackslash adds a backslash unless the path already ends in either separator,
    // and leaves an empty path empty.
    struct Case {
        Routine routine;
        const char* path;
        const char* expected;
    } cases[] = {
        {Zo_GetFilePath, "C:\\GDATA\\PRODUCTS.DBF", "C:\\GDATA\\"},
        {Zo_GetFilePath, "NAME.DBF", ".\\"},
        {Zo_GetFilePath, "", ".\\"},
        {Zo_GetFilePath, "/srv/tint/X.DBF", "/srv/tint/"},
        {Zo_GetFilePathName, "C:\\X.Y\\NAME", "C:\\X"},
        {Zo_GetFilePathName, "C:\\GDATA\\FRM.DBF", "C:\\GDATA\\FRM"},
        {Zo_GetFilePathName, "C:\\GDATA\\FRM", "C:\\GDATA\\FRM"},
        {Zo_AddTrailingBackslash, "C:\\GDATA", "C:\\GDATA\\"},
        {Zo_AddTrailingBackslash, "C:\\GDATA\\", "C:\\GDATA\\"},
        {Zo_AddTrailingBackslash, "/srv/tint/", "/srv/tint/"},
        {Zo_AddTrailingBackslash, "", ""},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        c.routine(&path);
        EXPECT_EQ(path, c.expected) << c.path;
        // Each routine accepts a null string.
        c.routine(nullptr);
    }
}

TEST(ZoAddTrailingBackslash, DoubleByteTrailIsNoBackslash) {
    ScopedEnv shift_jis("ZO_ACP", "932");
    // Under 932 this 0x5C is the trail byte of one character, so a backslash is still added, and
    // Zo_GetFilePath cuts at the real separator after "C:".
    std::string path = "C:\\\x95\x5C";  // ends in a character whose second byte is 0x5C
    Zo_AddTrailingBackslash(&path);
    EXPECT_EQ(path, "C:\\\x95\x5C\\");
    std::string file =
        "C:\\\x95\x5C"
        "A.DBF";
    Zo_GetFilePath(&file);
    EXPECT_EQ(file, "C:\\");
}

TEST(ZoAddAppDirAndFile, JoinsTheApplicationDirectory) {
    struct Case {
        const char* app_dir;
        const char* expected;
    } cases[] = {{"C:\\TINT", "C:\\TINT\\FrmCodes.xml"},
                 {"C:\\TINT\\", "C:\\TINT\\FrmCodes.xml"},
                 {"/opt/tint/", "/opt/tint/FrmCodes.xml"}};
    for (const Case& c : cases) {
        // Whether ZO_APPDIR ends in a separator or not, exactly one separator joins it to the
        // file, and the result is both returned and written back into the argument.
        ScopedEnv app("ZO_APPDIR", c.app_dir);
        std::string file = "FrmCodes.xml";
        EXPECT_EQ(Zo_AddAppDirAndFile(file), c.expected);
        EXPECT_EQ(file, c.expected);
    }
}

}  // namespace
