#pragma once
// Documents are checked by a real XML parser (xmllint, Debian package libxml2-utils), run as a
// separate program on the file. A missing xmllint fails the check: a document nobody parsed
// must not pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace output_test {

struct LintResult {
    bool ran = false;  // xmllint was found and ran
    int status = -1;   // its exit status
    std::string output;
};

inline LintResult RunXmllint(const std::string& args, const std::string& path) {
    LintResult result;
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return result;
    const std::string command = "xmllint " + args + " '" + path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.ran = true;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Well-formed in its declared encoding.
inline ::testing::AssertionResult WellFormed(const std::string& path) {
    const LintResult lint = RunXmllint("--noout", path);
    if (!lint.ran) return ::testing::AssertionFailure() << "xmllint is missing (install libxml2-utils)";
    if (lint.status != 0)
        return ::testing::AssertionFailure() << path << " is not well-formed:\n" << lint.output;
    return ::testing::AssertionSuccess();
}

// The value of an XPath expression over the document, in UTF-8 as the parser decoded it.
inline std::string XPath(const std::string& path, const std::string& expression) {
    const LintResult lint = RunXmllint("--xpath '" + expression + "'", path);
    EXPECT_TRUE(lint.ran) << "xmllint is missing (install libxml2-utils)";
    EXPECT_EQ(lint.status, 0) << lint.output;
    std::string value = lint.output;
    if (!value.empty() && value.back() == '\n') value.pop_back();  // xmllint ends its output with one
    return value;
}

}  // namespace output_test
