#pragma once
// Switches the process to a locale whose decimal separator is a comma, as a host program may
// do, so tests can show that the formula texts do not follow it. Machines often have no such
// locale installed: one is then compiled into a temporary directory with localedef.
#include <clocale>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace formula_test {

class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && CompileOnce()) {
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
        const std::lconv* conv = std::localeconv();
        active_ = conv != nullptr && std::string(conv->decimal_point) == ",";
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

  private:
    // Compiling a locale takes seconds: once per test program, kept until it ends.
    static bool CompileOnce() {
        static testing_support::TempDir dir;
        static const bool compiled = [] {
            const std::string command =
                "localedef -i de_DE -f UTF-8 " + dir.File("de_DE.UTF-8") + " 2>/dev/null";
            if (std::system(command.c_str()) != 0) return false;
            setenv("LOCPATH", dir.path().c_str(), 1);
            return true;
        }();
        return compiled;
    }

    bool active_ = false;
};

}  // namespace formula_test
