#include "store/dbf_index_build.h"

#include "platform/progress.h"
#include "store/dbf_record_view.h"
#include "store/key_encoding.h"
#include "store/ntx_builder.h"

namespace store {
namespace {

// Percent steps on the sink, only when the percentage changes.
class PercentReporter {
  public:
    PercentReporter(platform::ProgressSink* sink, int64_t total) : sink_(sink), total_(total) {}
    void At(int64_t done) {
        if (sink_ == nullptr || total_ <= 0) return;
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
                         platform::ProgressSink* progress, std::string* error) {
    DbfRecordView view(dbf);
    std::string record(static_cast<size_t>(dbf.RecordLength()), ' ');
    view.Set(record.data(), 0);
    auto key = IndexKey::Compile(expression, view, error);
    if (key == nullptr) return false;
    NtxKeySpec spec;
    spec.expression = expression;
    spec.key_size = key->KeySize();
    spec.key_decimals = key->KeyDecimals();
    NtxBuilder builder(ntx_path, spec);
    int32_t count = dbf.Refresh();
    PercentReporter reporter(progress, count);
    std::string bytes;
    for (int32_t r = 1; r <= count; ++r) {
        if (!dbf.ReadRecord(r, record.data())) {
            *error = "record " + std::to_string(r) + " cannot be read";
            return false;
        }
        view.Set(record.data(), r);
        key->Make(view, &bytes);
        if (!builder.Add(bytes, static_cast<uint32_t>(r))) {
            *error = builder.Error();
            return false;
        }
        if ((r & 0xFFF) == 0) reporter.At(r);
    }
    if (!builder.Finish()) {
        *error = builder.Error();
        return false;
    }
    reporter.At(count);
    return true;
}

}  // namespace store
