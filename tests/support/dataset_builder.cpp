#include "support/dataset_builder.h"

#include <filesystem>

#include "platform/host_path.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace testing_support {

ScopedWorkstation::ScopedWorkstation() : dir_(std::make_unique<TempDir>()) {
    std::filesystem::create_directories(dir_->File("home"));
    const std::pair<const char*, std::optional<std::string>> settings[] = {
        {"ZO_ROOT", dir_->path()},    {"ZO_DRIVE_C", std::nullopt}, {"LOCALDIR", "C:\\LOCAL\\"},
        {"HOME", dir_->File("home")}, {"DSP", std::nullopt},        {"RTMCONFIGDIR", std::nullopt},
        {"CACHEDIR", std::nullopt},
    };
    for (const auto& [name, value] : settings) env_.push_back(std::make_unique<ScopedEnv>(name, value));
}

ScopedWorkstation::~ScopedWorkstation() = default;

const std::string& ScopedWorkstation::root() const { return dir_->path(); }

std::string ScopedWorkstation::Host(const std::string& stored) const {
    return platform::HostPathOrEmpty(stored);
}

}  // namespace testing_support
