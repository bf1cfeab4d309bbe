/*
 * Turns a DictionaryTable into the fixed arrays the table code reads. kinds_[0] holds the table's
 * T, G and H flags, and kinds_[i + 1] holds field i's flags and printf pattern, beside the target,
 * source and work lists. Every array is value-initialised, so the source list, the work pairs and
 * the extra last entry of each list start zeroed.
 */
#include "dictionary/dictionary_item.h"

#include <cstring>

namespace dictionary {
namespace {

// 1/0 for each of `letters` occurring in `kind`.
void SetFlags(const std::string& kind, const char* letters, char* flags) {
    for (size_t i = 0; letters[i] != '\0'; ++i) flags[i] = kind.find(letters[i]) != std::string::npos ? 1 : 0;
}

}  // namespace

void DictionaryArrays::Build(const DictionaryTable& table) {
    const int n = static_cast<int>(table.fields.size());
    count_ = n;
    kinds_.reset(new YTABLE_KINDFLAGS[n + 1]());
    target_.reset(new WDBASE_FIELD[n + 1]());
    source_.reset(new WDBASE_FIELD[n + 1]());
    work_.reset(new int32_t[2 * n]());
    SetFlags(table.kind, "TGH", kinds_[0].flags);
    for (int i = 0; i < n; ++i) {
        const DictionaryField& field = table.fields[i];
        WDBASE_FIELD& target = target_[i];
        std::strncpy(target.name, field.name.c_str(), sizeof target.name - 1);
        target.type = field.type;
        target.length = static_cast<uint16_t>(field.length);
        target.decimals = static_cast<uint16_t>(field.decimals);
        YTABLE_KINDFLAGS& kind = kinds_[i + 1];
        SetFlags(field.kind, "TGHR", kind.flags);
        std::string format = FieldTextFormat(field.type, field.length, field.decimals);
        // strncpy stops one byte short of the buffer, and the zeroed array keeps that last byte as
        // the terminator.
        std::strncpy(kind.format, format.c_str(), sizeof kind.format - 1);
    }
}

void DictionaryArrays::Clear() {
    count_ = 0;
    kinds_.reset();
    target_.reset();
    source_.reset();
    work_.reset();
}

YTABLE_DICTIONARY DictionaryArrays::View() const {
    return YTABLE_DICTIONARY{kinds_.get(), target_.get(), source_.get(), work_.get()};
}

}  // namespace dictionary
