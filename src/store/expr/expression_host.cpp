/*
 * Keeps one process-wide map from upper-cased names to shared host functions, guarded by a mutex.
 * Registering stores the function under UpperAscii(name) and replaces any earlier one of that
 * name. Functions that take no record are wrapped in a lambda that drops it. FindHostFunction
 * upper-cases its key the same way and returns a shared_ptr copy taken under the lock, so a
 * caller's function stays alive even if it is unregistered while the call runs.
 */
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
    std::map<std::string, std::shared_ptr<const RecordHostFunction>, std::less<>> functions;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: usable during static teardown
    return *registry;
}

}  // namespace

void RegisterRecordHostFunction(const std::string& name, RecordHostFunction function) {
    Registry& registry = TheRegistry();
    // Built before the lock is taken, so the allocation and move happen outside the critical
    // section.
    auto shared = std::make_shared<const RecordHostFunction>(std::move(function));
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.functions[UpperAscii(name)] = std::move(shared);
}

void RegisterHostFunction(const std::string& name, HostFunction function) {
    RecordHostFunction ignoring_record;
    // An empty HostFunction stays an empty RecordHostFunction instead of becoming a wrapper around
    // an empty function.
    if (function) {
        ignoring_record = [function = std::move(function)](
                              const RecordView&, const std::vector<Value>& args) { return function(args); };
    }
    RegisterRecordHostFunction(name, std::move(ignoring_record));
}

void UnregisterHostFunction(const std::string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.functions.erase(UpperAscii(name));
}

namespace expr {

std::shared_ptr<const RecordHostFunction> FindHostFunction(std::string_view name) {
    Registry& registry = TheRegistry();
    const std::string key = UpperAscii(name);
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.functions.find(key);
    return it == registry.functions.end() ? nullptr : it->second;
}

}  // namespace expr
}  // namespace store
