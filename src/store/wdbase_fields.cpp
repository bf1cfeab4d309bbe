// Wdbase: the fields of the current record, read and written, and record flags and marks.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/trace.h"
#include "store/dbf/dbf_codec.h"
#include "store/dbf/dbf_file.h"
#include "store/dbf_record_view.h"
#include "store/wdbase.h"
#include "store/wdbase_index.h"

namespace {

// NaN compares unequal to itself and yields 0; anything else is cut toward zero, then held inside
// the int32 range. For example, -2.7 gives -2 and 3e9 gives INT32_MAX.
int32_t ClampToLong(double v) {
    if (!(v == v)) return 0;
    v = std::trunc(v);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

// --- field information ------------------------------------------------------------------------

int Wdbase::FieldIndexOf(const char* name) const {
    // A closed table or a null name gives -1, which FieldNo turns into 0.
    if (!IsOpen() || name == nullptr) return -1;
    return dbf_->FieldIndex(name);
}

// Turns a 1-based field number into a 0-based index, so field 1 gives 0. Zero, negative or
// too-large numbers give -1, and every accessor below answers that with 0, false or an empty
// result.
int Wdbase::FieldIndexOf(int field) const {
    if (!IsOpen() || field < 1 || field > dbf_->FieldCount()) return -1;
    return field - 1;
}

// Adding 1 turns a failed lookup of -1 into 0. FieldIndexOf(int) then rejects 0, so each name
// overload fails the same way an unknown number does.
int Wdbase::FieldNo(const char* name) const { return FieldIndexOf(name) + 1; }
int Wdbase::FieldCount() const { return IsOpen() ? dbf_->FieldCount() : 0; }

int Wdbase::FieldInfo(int field, WDBASE_FIELD* info) const {
    int i = FieldIndexOf(field);
    if (i < 0 || info == nullptr) return 0;
    const store::DbfField& f = dbf_->Field(i);
    // Zeroing first leaves every byte past the copied name as 0. The name copy is capped at 10
    // bytes, and length and decimals are narrowed to 16 bits.
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->name, f.name.data(), std::min<size_t>(f.name.size(), 10));
    info->type = f.type;
    info->length = static_cast<uint16_t>(f.length);
    info->decimals = static_cast<uint16_t>(f.decimals);
    return 1;
}

int Wdbase::FieldLen(int field) const {
    int i = FieldIndexOf(field);
    return i < 0 ? 0 : dbf_->Field(i).length;
}
int Wdbase::FieldLen(const char* name) const { return FieldLen(FieldNo(name)); }

int Wdbase::FieldDec(int field) const {
    int i = FieldIndexOf(field);
    return i < 0 ? 0 : dbf_->Field(i).decimals;
}
int Wdbase::FieldDec(const char* name) const { return FieldDec(FieldNo(name)); }

char Wdbase::FieldType(int field) const {
    int i = FieldIndexOf(field);
    return i < 0 ? 0 : dbf_->Field(i).type;
}
char Wdbase::FieldType(const char* name) const { return FieldType(FieldNo(name)); }

// --- reading ----------------------------------------------------------------------------------

std::string_view Wdbase::FieldBytes(int index) const {
    // There is no bounds check here: callers pass an index already accepted by FieldIndexOf. The
    // view points into record_ and is only good until record_ is next replaced.
    const store::DbfField& f = dbf_->Field(index);
    return std::string_view(record_.data() + f.offset, static_cast<size_t>(f.length));
}

// The value is read as a double and then clamped, so a stored 12.9 reads as 12. ReadInt narrows
// that result again.
int32_t Wdbase::ReadLong(int field) const { return ClampToLong(ReadDouble(field)); }
int32_t Wdbase::ReadLong(const char* name) const { return ReadLong(FieldNo(name)); }
int Wdbase::ReadInt(int field) const { return static_cast<int>(ReadLong(field)); }
int Wdbase::ReadInt(const char* name) const { return ReadInt(FieldNo(name)); }

double Wdbase::ReadDouble(int field) const {
    int i = FieldIndexOf(field);
    return i < 0 ? 0 : store::DecodeFieldNumber(dbf_->Field(i), FieldBytes(i));
}
double Wdbase::ReadDouble(const char* name) const { return ReadDouble(FieldNo(name)); }

bool Wdbase::ReadBool(int field) const {
    int i = FieldIndexOf(field);
    if (i < 0) return false;
    const store::DbfField& f = dbf_->Field(i);
    // Numeric fields are true when nonzero. Other fields are true when they decode as a logical
    // true or start with '1'.
    if (f.type == 'N' || f.type == 'F') return store::DecodeFieldNumber(f, FieldBytes(i)) != 0;
    std::string_view bytes = FieldBytes(i);
    return store::DecodeFieldLogical(bytes) || (!bytes.empty() && bytes[0] == '1');
}
bool Wdbase::ReadBool(const char* name) const { return ReadBool(FieldNo(name)); }

char Wdbase::ReadChar(int field) const {
    int i = FieldIndexOf(field);
    return i < 0 ? '\0' : FieldBytes(i)[0];
}
char Wdbase::ReadChar(const char* name) const { return ReadChar(FieldNo(name)); }

std::string_view Wdbase::FieldText(int index, int trim, int strip) const {
    // Only trailing bytes are trimmed. With strip, blanks and NULs both go, so "AB \0\0" becomes
    // "AB". With trim alone, that text stays whole, because its last byte is a NUL.
    std::string_view text = FieldBytes(index);
    if (trim || strip) {
        size_t end = text.size();
        while (end > 0 && (text[end - 1] == ' ' || (strip && text[end - 1] == '\0'))) --end;
        text = text.substr(0, end);
    }
    return text;
}

std::string Wdbase::Read(int field, int trim, int strip) const {
    int i = FieldIndexOf(field);
    return i < 0 ? std::string() : std::string(FieldText(i, trim, strip));
}
std::string Wdbase::Read(const char* name, int trim, int strip) const {
    return Read(FieldNo(name), trim, strip);
}

int Wdbase::ReadString(int field, char* buffer, int size, int trim, int strip) const {
    // The buffer is emptied before any lookup, so a caller sees "" on failure.
    if (buffer == nullptr || size < 1) return 0;
    buffer[0] = '\0';
    int i = FieldIndexOf(field);
    if (i < 0) return 0;
    std::string_view text = FieldText(i, trim, strip);
    // At most size-1 bytes are copied and a terminator is always written, so size 4 and "HELLO"
    // give "HEL". Truncation still returns 1.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}
int Wdbase::ReadString(const char* name, char* buffer, int size, int trim, int strip) const {
    return ReadString(FieldNo(name), buffer, size, trim, strip);
}

// --- writing ----------------------------------------------------------------------------------

// A change needs a record to change on a writable table. The commit finds the index entries
// to move from the record as stored then, not as loaded here.
bool Wdbase::BeginChange() {
    // This only marks the handle dirty. The table and the indexes are untouched until Commit
    // writes record_ and moves index entries.
    if (!IsOpen() || eof_ || dbf_->IsReadOnly()) return false;
    dirty_ = true;
    return true;
}

int Wdbase::PutField(int index, std::string_view text) {
    if (index < 0 || !BeginChange()) return 0;
    const store::DbfField& f = dbf_->Field(index);
    // The encoder writes into the in-memory copy at the field's offset, and nothing reaches the
    // file here.
    store::EncodeFieldText(f, text, record_.data() + f.offset);
    return 1;
}

int Wdbase::WriteNumber(int index, double value) {
    if (index < 0 || !BeginChange()) return 0;
    const store::DbfField& f = dbf_->Field(index);
    store::EncodeFieldNumber(f, value, record_.data() + f.offset);
    return 1;
}

int Wdbase::WriteString(int field, const char* text) {
    // A null pointer is written as empty text, leaving padding to the encoder.
    return PutField(FieldIndexOf(field), text == nullptr ? std::string_view() : std::string_view(text));
}
int Wdbase::WriteString(const char* name, const char* text) { return WriteString(FieldNo(name), text); }
int Wdbase::WriteLong(int field, int32_t value) { return WriteNumber(FieldIndexOf(field), value); }
int Wdbase::WriteLong(const char* name, int32_t value) { return WriteLong(FieldNo(name), value); }
int Wdbase::WriteInt(int field, int value) { return WriteNumber(FieldIndexOf(field), value); }
int Wdbase::WriteInt(const char* name, int value) { return WriteInt(FieldNo(name), value); }
int Wdbase::WriteDouble(int field, double value) { return WriteNumber(FieldIndexOf(field), value); }
int Wdbase::WriteDouble(const char* name, double value) { return WriteDouble(FieldNo(name), value); }
int Wdbase::WriteFloat(int field, float value) {
    // Through the shortest decimal text of the float, so 0.1f is stored as 0.1, not 0.100000001.
    char text[32];
    // Seven significant digits is as many as a float carries.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return WriteNumber(FieldIndexOf(field), std::strtod(text, nullptr));
}
int Wdbase::WriteFloat(const char* name, float value) { return WriteFloat(FieldNo(name), value); }
int Wdbase::WriteChar(int field, char value) {
    return PutField(FieldIndexOf(field), std::string_view(&value, 1));
}
int Wdbase::WriteChar(const char* name, char value) { return WriteChar(FieldNo(name), value); }

// --- records ----------------------------------------------------------------------------------

// The new record is held in memory and gets its number now; it reaches the table at its
// commit. Should another handle append first, it moves up behind that record (RecNo tells).
int Wdbase::AppendBlank() {
    // The current record is committed first, because record_ is replaced below and uncommitted
    // changes would be lost.
    if (!IsOpen() || dbf_->IsReadOnly() || !Commit()) return 0;
    const bool batch = !FlushOn();
    // Leaving bulk work: what it collected goes in before the first record written at once.
    if ((!batch && !FlushBatch()) || !MarkWriting()) return 0;
    std::string blank(record_.size(), ' ');
    // With batch appends on, the blank record is held pending instead of written; AppendRecord
    // returns 0 when it cannot take one.
    dbf_->SetBatchAppends(true);
    int32_t recno = dbf_->AppendRecord(blank.data());
    if (recno == 0) return 0;
    record_ = blank;
    recno_ = recno;
    view_->Set(record_.data(), recno_);
    eof_ = bof_ = false;
    // With appended_ set, Commit skips reading a stored version and enters index keys fresh, even
    // if no field is changed.
    appended_ = true;
    cursor_valid_ = false;
    // In bulk work, a failed write of a large batch reports 0 even though the record was taken.
    return batch && !FlushBatchWhenLarge() ? 0 : 1;
}

int Wdbase::Delete() {
    if (!BeginChange()) return 0;
    // The first byte of a record is its deletion flag. It takes effect in the table only at
    // Commit.
    record_[0] = '*';
    return 1;
}

int Wdbase::Deleted() const { return IsOpen() && !eof_ && record_[0] == '*' ? 1 : 0; }

int Wdbase::Recall() {
    if (!BeginChange()) return 0;
    record_[0] = ' ';
    return 1;
}

int Wdbase::RecallAll() {
    // Committing and writing the batch first puts every record in the table before the scan. The
    // header lock then keeps the count and the records steady while they are read and rewritten.
    if (!IsOpen() || dbf_->IsReadOnly() || !Commit() || !FlushBatch()) return 0;
    store::HeaderLock lock(*dbf_);
    if (!lock.Held()) return 0;
    std::string record(record_.size(), ' ');
    int32_t count = dbf_->Refresh();
    bool ok = true;
    for (int32_t r = 1; r <= count; ++r) {
        // A failed read stops the scan at once, while records already recalled stay written.
        if (!dbf_->ReadRecord(r, record.data())) return 0;
        if (record[0] == '*') {
            record[0] = ' ';
            ok = dbf_->WriteRecord(r, record.data()) && ok;
        }
    }
    // Reloading makes the handle's copy show its cleared flag. The earlier Commit means no pending
    // change is lost.
    if (!eof_) Load(recno_);
    return ok ? 1 : 0;
}

// --- record marks -----------------------------------------------------------------------------

int Wdbase::Select() {
    if (!IsOpen() || eof_) return 0;
    // Marks are indexed directly by record number, leaving slot 0 unused. The vector grows only as
    // far as the highest record marked.
    size_t at = static_cast<size_t>(recno_);
    if (marks_.size() <= at) marks_.resize(at + 1, false);
    marks_[at] = true;
    return 1;
}

int Wdbase::Unselect() {
    if (!IsOpen() || eof_) return 0;
    size_t at = static_cast<size_t>(recno_);
    // A record past the end of marks_ was never marked, so there is nothing to clear.
    if (at < marks_.size()) marks_[at] = false;
    return 1;
}

int Wdbase::Selected() const {
    size_t at = static_cast<size_t>(recno_);
    // Marks belong to this handle alone: they are never written to the table.
    return IsOpen() && !eof_ && at < marks_.size() && marks_[at] ? 1 : 0;
}

int Wdbase::UnselectAll() {
    if (!IsOpen()) return 0;
    // Clearing the vector unmarks every record at once and frees its storage.
    marks_.clear();
    return 1;
}
