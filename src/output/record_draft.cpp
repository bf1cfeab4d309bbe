/*
 * Stores field values in call order and writes them to a Wdbase only after HasFields finds every
 * field name.
 */
#include "output/record_draft.h"

#include "store/wdbase.h"

void RecordDraft::Text(const char* field, std::string value) {
    values_.push_back({field, true, std::move(value), 0.0});
}

void RecordDraft::Number(const char* field, double value) { values_.push_back({field, false, "", value}); }

void RecordDraft::Logical(const char* field, bool value) { Number(field, value ? 1 : 0); }

bool RecordDraft::HasFields(const Wdbase& db, std::string* missing) const {
    for (const Value& value : values_) {
        if (db.FieldNo(value.field.c_str()) < 1) {
            *missing = value.field;
            return false;
        }
    }
    return true;
}

// Every field exists and the record lives in the handle until its commit: these writes only
// fill it.
bool RecordDraft::Fill(Wdbase& db) const {
    bool written = true;
    for (const Value& value : values_) {
        const char* field = value.field.c_str();
        // The write comes before && written, so a failed field does not stop the later ones; the
        // result stays false once any write fails.
        written = (value.is_text ? db.WriteString(field, value.text.c_str())
                                 : db.WriteDouble(field, value.number)) &&
                  written;
    }
    return written;
}

bool RecordDraft::AppendTo(Wdbase& db, std::string* missing) const {
    // Fields are checked before AppendBlank, so a missing field appends nothing.
    return HasFields(db, missing) && db.AppendBlank() && Fill(db);
}

bool RecordDraft::WriteTo(Wdbase& db, std::string* missing) const {
    // A table standing past its last record gets no writes.
    return HasFields(db, missing) && !db.Eof() && Fill(db);
}
