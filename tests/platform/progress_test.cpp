/*
 * Tests TerminalProgress, which tracks position, step and text messages and writes to a stream.
 * Without a terminal it prints each new text on its own line after the percentage. On a terminal
 * it redraws a single bar line.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Captures what a TerminalProgress writes.
class MemoryStream {
  public:
    // open_memstream keeps data_ and size_ up to date only on flush or close, which is why Text
    // flushes first.
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream() {
        if (file_ != nullptr) std::fclose(file_);
        // After fclose the buffer still belongs to the caller and has to be freed.
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string Text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

TEST(TerminalProgress, FollowsTheThreeMessages) {
    MemoryStream out;
    platform::TerminalProgress bar(out.file(), false);
    bar.Post(platform::kProgressPosition, 0, 0);
    bar.Post(platform::kProgressStep, 100, 0);
    bar.Post(platform::kProgressText, 2, 0);
    // Position 40 with a step of 100 prints as 40%.
    bar.Post(platform::kProgressPosition, 40, 0);
    bar.Text("PRODUCTS.DBF");
    EXPECT_EQ(bar.position(), 40);
    EXPECT_EQ(bar.step(), 100);
    EXPECT_EQ(bar.text(), "PRODUCTS.DBF");
    bar.PostText(platform::kProgressStep, 3, "card 3 BASES");
    EXPECT_EQ(bar.text(), "card 3 BASES");
    bar.Post(platform::kProgressPosition, 250, 0);  // clamped
    EXPECT_EQ(bar.position(), 100);
    // kProgressText with 2 empties the text.
    bar.Post(platform::kProgressText, 2, 0);
    EXPECT_EQ(bar.text(), "");
    bar.Post(0x1234, 5, 0);  // unknown messages change nothing
    EXPECT_EQ(bar.position(), 100);
    // Without a terminal, only new texts are written, one per line.
    EXPECT_EQ(out.Text(), " 40% PRODUCTS.DBF\n 40% card 3 BASES\n");
}

TEST(TerminalProgress, RedrawsOneLineOnATerminal) {
    MemoryStream out;
    {
        platform::TerminalProgress bar(out.file(), true);
        bar.PostText(platform::kProgressPosition, 50, "reindex");
        bar.Text(std::string(200, 'x'));
    }
    const std::string text = out.Text();
    // Position 50 fills 15 of the 30 bar cells, and the label follows the percentage.
    EXPECT_EQ(text.substr(0, 41), "\r[###############               ]  50% re");
    EXPECT_EQ(text.back(), '\n');
    // The only newline ends the output and appears once bar has been destroyed.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_EQ(text.find(std::string(61, 'x')), std::string::npos);  // long labels are cut
}

}  // namespace
