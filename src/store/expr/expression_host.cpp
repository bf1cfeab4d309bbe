#include "store/expr/expression_host.h"

#include <map>
#include <mutex>
#include <string>

#include "store/expr/expression_node.h"

namespace store {
using expr::UpperAscii;

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const HostFunction>, std::less<>> functions;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: usable during static teardown
    return *registry;
}

}  // namespace

void RegisterHostFunction(const std::string& name, HostFunction function) {
    Registry& registry = TheRegistry();
    auto shared = std::make_shared<const HostFunction>(std::move(function));
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.functions[UpperAscii(name)] = std::move(shared);
}

void UnregisterHostFunction(const std::string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.functions.erase(UpperAscii(name));
}

namespace expr {

std::shared_ptr<const HostFunction> FindHostFunction(std::string_view name) {
    Registry& registry = TheRegistry();
    const std::string key = UpperAscii(name);
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.functions.find(key);
    return it == registry.functions.end() ? nullptr : it->second;
}

}  // namespace expr
}  // namespace store
