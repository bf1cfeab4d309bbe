#include "output/store_structure_check.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/host_path.h"
#include "platform/trace.h"
#include "registry/exclusive_creation.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/files/little_endian.h"
#include "store/wdbase.h"

bool StructureMatches(Wdbase& db, FieldList& layout) {
    bool matches = db.FieldCount() == layout.size();
    for (int i = 1; i <= db.FieldCount(); ++i) {
        WDBASE_FIELD stored;
        db.FieldInfo(i, &stored);
        WDBASE_FIELD* wanted = layout.Find(stored.name);
        if (wanted == nullptr || wanted->type != stored.type) {
            matches = false;
            continue;
        }
        if (stored.type == 'C' && stored.length > wanted->length) wanted->length = stored.length;
        if (wanted->length != stored.length || wanted->decimals != stored.decimals) matches = false;
    }
    return matches;
}

namespace {

// The copy onto the table's own file is the store's safe replacement.
bool Upgrade(Wdbase& db, const FieldList& layout) {
    return WdbaseCopyUpdateDb(&db, db.GetName(0).c_str(), layout.data()) != 0;
}

}  // namespace

bool CreateWithLayout(Wdbase& db, const FieldList& layout, const char* caller) {
    if (db.Access(0)) {
        platform::Trace("\n%s %s already exists.", caller, (db.GetPath() + db.GetName(0)).c_str());
        return false;
    }
    if (!db.CreateDb(layout.data())) {
        platform::Trace("\n%s ERROR in db->CreateDb.", caller);
        return false;
    }
    return true;
}

namespace {

constexpr char kEndMark = '\x1A';
constexpr char kDescriptorsEnd = '\x0D';
constexpr size_t kHeadSize = 32;
constexpr size_t kDescriptorSize = 32;

// The damage TableFileDamage describes, in the open table file `fd` of `size` bytes.
std::string DamageIn(int fd, uint64_t size) {
    uint8_t head[kHeadSize];
    if (size < kHeadSize || !store::PreadAll(fd, head, sizeof head, 0)) return "shorter than a table header";
    const uint32_t count = store::Load32(&head[4]);
    const uint64_t headerLength = store::Load16(&head[8]);
    const uint64_t recordLength = store::Load16(&head[10]);
    if (headerLength < kHeadSize || recordLength == 0 || size < headerLength)
        return "its header gives lengths the file cannot have";
    // The field descriptors end with 0x0D, which the header length follows at once (or after one
    // pad byte): a header length that does not fit them puts the records elsewhere.
    uint64_t terminator = kHeadSize;
    char byte = 0;
    while (terminator < headerLength && store::PreadAll(fd, &byte, 1, terminator) && byte != kDescriptorsEnd)
        terminator += kDescriptorSize;
    if (byte != kDescriptorsEnd || (headerLength != terminator + 1 && headerLength != terminator + 2))
        return "its header length does not fit its field descriptors";
    const uint64_t data = size - headerLength;
    const uint64_t whole = data / recordLength;
    const uint64_t rest = data % recordLength;
    // Part of a record after those the header counts is what an interrupted append leaves; the
    // next append writes over it. Short of the records the header counts, it means the lengths
    // are wrong or the file was cut inside a record.
    char last = 0;
    const bool wholeRecords =
        rest == 0 || (rest == 1 && store::PreadAll(fd, &last, 1, size - 1) && last == kEndMark);
    if (!wholeRecords && count > whole)
        return "its data is not a whole number of records of the length its header gives";
    return "";
}

}  // namespace

std::string TableFileDamage(const Wdbase& db) {
    const std::string host = platform::HostPathOrEmpty(db.GetPath() + db.GetName(0));
    if (host.empty()) return "";
    const int fd = store::Files().Open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno == ENOENT ? "" : "it cannot be read";
    struct stat st;
    const std::string damage = store::Files().Fstat(fd, &st) == 0
                                   ? DamageIn(fd, static_cast<uint64_t>(st.st_size))
                                   : "it cannot be read";
    store::Files().Close(fd);
    return damage;
}

bool TableFileIsSound(const Wdbase& db, const char* caller) {
    const std::string damage = TableFileDamage(db);
    if (damage.empty()) return true;
    platform::Trace("\n%s: %s is damaged (%s); nothing is written to it.", caller,
                    (db.GetPath() + db.GetName(0)).c_str(), damage.c_str());
    return false;
}

bool CreateWhenMissing(Wdbase& db, const FieldList& layout, const char* caller) {
    return CreateTableOnce(db, [&] { return CreateWithLayout(db, layout, caller); });
}

bool CheckAndUpgrade(Wdbase& db, FieldList& layout) {
    if (!TableFileIsSound(db, "hformula_CheckUpdate")) return false;
    if (db.IsOpen()) return StructureMatches(db, layout) || Upgrade(db, layout);
    Wdbase table;
    if (!table.SetFiles(db.GetPath().c_str(), db.GetName(0).c_str(), 0, nullptr, nullptr) || !table.Open())
        return false;
    if (StructureMatches(table, layout)) return table.Close() != 0;
    const bool upgraded = Upgrade(table, layout);
    if (!table.Close() || !upgraded) return false;
    // Index files left from before name the old table: they are built anew on the next open.
    for (int i = 1; i <= db.GetIdxCount(); ++i) db.Unlink(i);
    return true;
}
