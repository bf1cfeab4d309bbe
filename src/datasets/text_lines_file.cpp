#include "datasets/text_lines_file.h"

#include <cstdio>
#include <memory>

#include "platform/host_path.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"
#include "store/files/side_file.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadTextLines(const std::string& file, std::vector<std::string>& lines) {
    lines.clear();
    std::string host;
    if (!platform::HostPath(file, &host)) return false;
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(host.c_str(), "rb"));
    if (!in) return false;
    std::string line;
    bool pending = false;  // a last line may lack its line end
    auto end_line = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
        pending = false;
    };
    for (int c; (c = std::fgetc(in.get())) != EOF;) {
        if (c == '\n') {
            end_line();
        } else {
            line.push_back(static_cast<char>(c));
            pending = true;
        }
    }
    if (pending) end_line();
    return !std::ferror(in.get());
}

bool WriteTextLines(const std::string& file, const std::vector<std::string>& lines) {
    std::string host;
    if (!platform::HostPath(file, &host)) return false;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";

    // Scratch files of writers that died (or failed to lock what they made) would otherwise stay
    // beside the file for good; one that cannot be removed does not stop this write.
    store::RemoveLeftoverScratch(store::SideFilesBeside(host), host, nullptr);
    store::SideFile scratch;
    if (!scratch.Create(host, store::kScratchKind, nullptr)) return false;
    if (!store::PwriteAll(scratch.fd(), text.data(), text.size(), 0) ||
        store::Files().Fsync(scratch.fd()) != 0 ||
        store::Files().Rename(scratch.path().c_str(), host.c_str()) != 0) {
        return false;  // the scratch file goes with its SideFile
    }
    scratch.MovedTo(host);
    scratch.Release();
    return store::SyncDirectoryOf(host);
}
