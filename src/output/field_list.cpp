/*
 * Holds a table layout as a vector of field descriptors that always ends with a value-initialised
 * entry, so data() can be handed to code expecting an empty-name terminator, while size() leaves
 * that entry out.
 */
#include "output/field_list.h"

#include <strings.h>

FieldList::FieldList(std::initializer_list<WDBASE_FIELD> fields) : fields_(fields) {
    fields_.push_back(WDBASE_FIELD{});
}

FieldList::FieldList(const WDBASE_FIELD* fields) {
    for (; fields != nullptr && fields->name[0] != '\0' && fields->length != 0; ++fields)
        fields_.push_back(*fields);
    fields_.push_back(WDBASE_FIELD{});
}

WDBASE_FIELD* FieldList::Find(const char* name) {
    for (WDBASE_FIELD& field : fields_) {
        // The empty-name test keeps the terminator from matching; names compare without regard to
        // case, up to the name field's size.
        if (field.name[0] != '\0' && strncasecmp(field.name, name, sizeof field.name) == 0) return &field;
    }
    return nullptr;
}

bool FieldList::SetLength(const char* name, uint16_t length) {
    WDBASE_FIELD* field = Find(name);
    if (field == nullptr) return false;
    field->length = length;
    return true;
}
