// `zotool job show FILE`: the dump of a job text as read, without the tables.
// `zotool job resolve FILE [--dataid N] [--write OUT]`: the job read and resolved against its
// data set (or data set N), dumped, and optionally written back as job text.
#include <cstdint>
#include <cstdio>
#include <string>

#include "job/hformula.h"
#include "zotool/command_registry.h"

namespace {

std::string job_file;
uint32_t data_id = 0;
std::string write_file;

std::FILE* OpenJob() {
    std::FILE* file = std::fopen(job_file.c_str(), "r");
    if (file == nullptr) std::fprintf(stderr, "zotool job: cannot open %s\n", job_file.c_str());
    return file;
}

int ShowJob() {
    std::FILE* file = OpenJob();
    if (file == nullptr) return 1;
    HFormula job;
    const int read = job.TxtRead(file);
    std::fclose(file);
    job.CDump(stdout);
    if (!read) std::fprintf(stderr, "zotool job: %s holds no job lines\n", job_file.c_str());
    return read ? 0 : 1;
}

int ResolveJob() {
    std::FILE* file = OpenJob();
    if (file == nullptr) return 1;
    HFormula job;
    const int read = job.Read(file, static_cast<int32_t>(data_id));
    std::fclose(file);
    job.CDump(stdout);
    if (!read) {
        std::fprintf(stderr, "zotool job: %s holds no job lines\n", job_file.c_str());
        return 1;
    }
    if (!write_file.empty() && !job.Py_Write(write_file.c_str(), nullptr)) {
        std::fprintf(stderr, "zotool job: cannot write %s\n", write_file.c_str());
        return 1;
    }
    return 0;
}

zotool::CommandRegistrar registrar(
    "job", "Read, resolve and write tinting job texts (@TAG files)", [](CLI::App& job) {
        job.require_subcommand(1);
        CLI::App* show = job.add_subcommand("show", "Dump a job text as read");
        show->add_option("file", job_file, "the job text")->required();
        zotool::SetAction(*show, ShowJob);

        CLI::App* resolve =
            job.add_subcommand("resolve", "Resolve a job text against its data set and dump it");
        resolve->add_option("file", job_file, "the job text")->required();
        resolve->add_option("--dataid", data_id, "data set to resolve against (else the text's own)");
        resolve->add_option("--write", write_file, "write the resolved job as job text to this file");
        zotool::SetAction(*resolve, ResolveJob);
    });

}  // namespace
