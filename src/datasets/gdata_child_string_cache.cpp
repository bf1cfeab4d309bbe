// The string cache: the "DELETE_X=" values of one table gathered over several levels, to find
// the rules those levels share. Values are compared exactly, as the list functions do.
#include <algorithm>

#include "datasets/gdata_child.h"

bool Zo_GDataChild::StringCacheInit(ZOSPEC spec) {
    if (invalid_ || MakeDatabase(spec).empty()) return false;
    cache_values_.clear();
    cache_spec_ = spec;
    cache_levels_ = 0;
    cache_disabled_ = false;
    return true;
}

bool Zo_GDataChild::StringCacheAdd(int32_t productId, int32_t subproductId) {
    std::vector<std::string> values;
    if (invalid_ || cache_disabled_ || !GetDeleteRecordEx(values, cache_spec_, productId, subproductId)) {
        return false;
    }
    cache_values_.insert(cache_values_.end(), values.begin(), values.end());
    ++cache_levels_;
    return true;
}

bool Zo_GDataChild::StringCacheRemove(int32_t productId, int32_t subproductId) {
    std::vector<std::string> values;
    if (invalid_ || cache_disabled_ || cache_levels_ == 0 ||
        !GetDeleteRecordEx(values, cache_spec_, productId, subproductId)) {
        return false;
    }
    for (const std::string& value : values) {
        const auto found = std::find(cache_values_.begin(), cache_values_.end(), value);
        if (found != cache_values_.end()) cache_values_.erase(found);
    }
    --cache_levels_;
    return true;
}

bool Zo_GDataChild::StringCacheGetIntersection(std::vector<std::string>& values) {
    values.clear();
    if (invalid_ || cache_disabled_) return false;
    if (cache_levels_ == 1) {
        values = cache_values_;
        return true;
    }
    for (const std::string& value : cache_values_) {
        const auto occurrences = std::count(cache_values_.begin(), cache_values_.end(), value);
        if (occurrences > cache_levels_) {
            // More occurrences than levels: a level held a rule twice, or was removed without
            // having been added. The cache no longer says which rules the levels share.
            values.clear();
            cache_values_.clear();
            cache_disabled_ = true;
            return false;
        }
        if (occurrences == cache_levels_ && std::find(values.begin(), values.end(), value) == values.end()) {
            values.push_back(value);
        }
    }
    return true;
}
