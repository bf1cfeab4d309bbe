#pragma once
// A progress sink that keeps every message it receives, for tests of what long work reports.
#include <string>
#include <vector>

#include "platform/progress.h"

namespace dataset_test {

struct ProgressMessage {
    unsigned message;
    long wparam;
    long lparam;
    std::string text;
    bool operator==(const ProgressMessage& other) const = default;
};

class RecordingProgress : public platform::ProgressSink {
  public:
    void Post(unsigned message, long wparam, long lparam) override {
        messages.push_back({message, wparam, lparam, ""});
    }
    void PostText(unsigned message, long wparam, const std::string& text) override {
        messages.push_back({message, wparam, 0, text});
    }
    // The texts shown (kProgressText with 1), in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ProgressMessage& m : messages) {
            if (m.message == platform::kProgressText && m.wparam == 1) texts.push_back(m.text);
        }
        return texts;
    }

    std::vector<ProgressMessage> messages;
};

// What every maintenance run sends first and last.
inline const std::vector<ProgressMessage> kOpening = {
    {platform::kProgressPosition, 0, 0, ""},
    {platform::kProgressStep, 100, 0, ""},
    {platform::kProgressText, 2, 0, ""},
};
inline const std::vector<ProgressMessage> kClosing = {
    {platform::kProgressPosition, 100, 0, ""},
    {platform::kProgressStep, 100, 0, ""},
    {platform::kProgressText, 2, 0, ""},
};

}  // namespace dataset_test
