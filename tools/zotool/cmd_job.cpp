// `zotool job show FILE`: the dump of a job text as read, without the tables.
#include <cstdio>
#include <string>

#include "job/hformula.h"
#include "zotool/command_registry.h"

namespace {

std::string job_file;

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

zotool::CommandRegistrar registrar("job", "Read tinting job texts (@TAG files)", [](CLI::App& job) {
    job.require_subcommand(1);
    CLI::App* show = job.add_subcommand("show", "Dump a job text as read");
    show->add_option("file", job_file, "the job text")->required();
    zotool::SetAction(*show, ShowJob);
});

}  // namespace
