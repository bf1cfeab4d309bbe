/*
 * Builds an index file in one pass over a table. The key and the optional FOR condition are
 * compiled against a view over a blank record. Each record from the block reader is then tested
 * against the condition, and the key of each admitted record goes to the builder with its record
 * number. Progress is posted in whole percentages, checked every 4096 records. The builder either
 * finishes the file in place or leaves it beside the target and hands it to the caller.
 */
#include "store/dbf_index_build.h"

#include "platform/progress.h"
#include "store/dbf/dbf_block_reader.h"
#include "store/dbf_record_view.h"
#include "store/expr/index_condition.h"
#include "store/key_encoding.h"
#include "store/ntx/ntx_builder.h"

namespace store {
namespace {

// Percent steps on the sink, only when the percentage changes.
class PercentReporter {
  public:
    PercentReporter(platform::ProgressSink* sink, int64_t total) : sink_(sink), total_(total) {}
    void At(int64_t done) {
        // A null sink or an empty table reports nothing, which also keeps the division below from
        // running with a zero total.
        if (sink_ == nullptr || total_ <= 0) return;
        // Example: 2048 done of 10000 gives 20; later calls that still give 20 post nothing, and
        // since last_ starts at -1 the first call that gets here posts.
        long percent = static_cast<long>(done * 100 / total_);
        if (percent == last_) return;
        last_ = percent;
        sink_->Post(platform::kProgressPosition, percent, 0);
    }

  private:
    platform::ProgressSink* sink_;
    int64_t total_;
    long last_ = -1;
};

}  // namespace

bool BuildIndexFromTable(DbfFile& dbf, const std::string& expression, const std::string& ntx_path,
                         platform::ProgressSink* progress, std::string* error, SideFile* unplaced,
                         const std::string& condition) {
    DbfRecordView view(dbf);
    // Gives the view a record-length buffer of blanks to point at while the key and the condition
    // compile, before any real record is read.
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(record.data(), 0);
    auto key = IndexKey::Compile(expression, view, error);
    IndexCondition admits;
    // A key or condition that does not compile returns false before the builder is constructed;
    // *error already holds the reason from Compile.
    if (key == nullptr || !admits.Compile(condition, view, error)) return false;
    NtxKeySpec spec;
    spec.expression = expression;
    spec.key_size = key->KeySize();
    spec.key_decimals = key->KeyDecimals();
    spec.for_expression = condition;
    NtxBuilder builder(ntx_path, spec);
    // The count from Refresh() sizes the builder's reservation, the progress total and the reader,
    // so all three agree on the same record count.
    int32_t count = dbf.Refresh();
    builder.Reserve(static_cast<uint64_t>(count));
    PercentReporter reporter(progress, count);
    std::string key_bytes;
    DbfBlockReader records(dbf, count);
    int32_t r = 0;
    while (const char* record_bytes = records.Next(&r)) {
        view.Set(record_bytes, r);
        // Progress is checked only when the record number is a multiple of 4096, so most records
        // cost a single bit test here.
        if ((r & 0xFFF) == 0) reporter.At(r);
        // Records the condition rejects get no entry, so a FOR index can hold fewer keys than the
        // table has records; they still advance progress above.
        if (!admits.Admits(view)) continue;
        key->Make(view, &key_bytes);
        if (!builder.Add(key_bytes, static_cast<uint32_t>(r))) {
            *error = builder.Error();
            return false;
        }
    }
    // Next() yields null both at the end of the table and on a read error; failed() tells the two
    // apart.
    if (records.failed()) {
        *error = "record " + std::to_string(r + 1) + " cannot be read";
        return false;
    }
    // With `unplaced`, FinishBeside() leaves the finished file beside its target and TakeFile()
    // then moves it into *unplaced; otherwise Finish() puts it in place.
    if (!(unplaced != nullptr ? builder.FinishBeside() : builder.Finish())) {
        *error = builder.Error();
        return false;
    }
    if (unplaced != nullptr) *unplaced = builder.TakeFile();
    // Posts 100 at the end unless the last checkpoint already reached it.
    reporter.At(count);
    return true;
}

}  // namespace store
