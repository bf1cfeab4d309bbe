// `zotool job show FILE [--svg OUT [--dataid N]]`: the dump of a job text as read, without the
// tables; with --svg also the picture of the job as it would be dispensed.
// `zotool job resolve FILE [--dataid N] [--write OUT]`: the job read and resolved against its
// data set (or data set N), dumped, and optionally written back as job text.
// `zotool job xml FILE --out DOC [--ex] [--dataid N]`: the job resolved, resized to its base and
// can, and added as a record to the dispenser document DOC.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "job/hformula.h"
#include "output/dispenser_job.h"
#include "output/job_summary.h"
#include "zotool/command_registry.h"
#include "zotool/job_documents.h"
#include "zotool/job_print.h"

namespace {

std::string job_file;
uint32_t data_id = 0;
std::string write_file;
std::string svg_file;
std::string document_file;
bool element_record = false;

std::FILE* OpenJob() {
    std::FILE* file = std::fopen(job_file.c_str(), "r");
    if (file == nullptr) std::fprintf(stderr, "zotool job: cannot open %s\n", job_file.c_str());
    return file;
}

// The job as the dispenser would get it, or a message on standard error.
bool LoadForDispensing(Zo_Formula* job) {
    std::string error;
    if (LoadDispenserJob(job_file, data_id, job, &error)) return true;
    std::fprintf(stderr, "zotool job: %s\n", error.c_str());
    return false;
}

int DrawJob() {
    Zo_Formula job;
    if (!LoadForDispensing(&job)) return 1;
    std::string error;
    if (!zotool::WriteJobPicture(SummariseJob(job), svg_file, &error)) {
        std::fprintf(stderr, "zotool job: %s\n", error.c_str());
        return 1;
    }
    std::printf("\npicture: %s\n", svg_file.c_str());
    return 0;
}

int ShowJob() {
    std::FILE* file = OpenJob();
    if (file == nullptr) return 1;
    HFormula job;
    const int read = job.TxtRead(file);
    std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "zotool job: %s holds no job lines\n", job_file.c_str());
        return 1;
    }
    job.CDump(stdout);
    return svg_file.empty() ? 0 : DrawJob();
}

// The resolved job replaces a job text, never a file named by mistake (a table, a document, a
// directory): --write refuses an existing file that holds no job lines.
bool MayReplaceWithJobText(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "zotool job: %s is a directory\n", path.c_str());
        return false;
    }
    if (!std::filesystem::exists(path, ec)) return true;
    std::FILE* file = std::fopen(path.c_str(), "r");
    HFormula existing;
    const bool job_text = file != nullptr && existing.TxtRead(file) != 0;
    if (file != nullptr) std::fclose(file);
    if (!job_text) std::fprintf(stderr, "zotool job: %s holds no job lines: not replaced\n", path.c_str());
    return job_text;
}

// A job resolved against a data set this workstation does not hold would come out with no
// colour, base or can, looking like a job that merely lacks them.
bool ResolvableAgainst(uint32_t id) {
    std::string error;
    if (KnownDataSet(id, &error)) return true;
    std::fprintf(stderr, "zotool job: cannot resolve %s: %s\n", job_file.c_str(), error.c_str());
    return false;
}

int ResolveJob() {
    if (!ResolvableAgainst(data_id)) return 1;
    std::FILE* file = OpenJob();
    if (file == nullptr) return 1;
    HFormula job;
    const int read = job.Read(file, static_cast<int32_t>(data_id));
    std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "zotool job: %s holds no job lines\n", job_file.c_str());
        return 1;
    }
    if (!ResolvableAgainst(job.GetDataId(nullptr))) return 1;
    job.CDump(stdout);
    if (write_file.empty()) return 0;
    if (!MayReplaceWithJobText(write_file)) return 1;
    if (!job.Py_Write(write_file.c_str(), nullptr)) {
        std::fprintf(stderr, "zotool job: cannot write %s\n", write_file.c_str());
        return 1;
    }
    std::printf("\nresolved job written to %s\n", write_file.c_str());
    return 0;
}

int AppendJob() {
    Zo_XmlFile document(ZO_XML_FRM_TO_DISP, nullptr);
    std::string error;
    if (!zotool::OpenDispenserDocument(document_file, &document, &error)) {
        std::fprintf(stderr, "zotool job: %s\n", error.c_str());
        return 1;
    }
    Zo_Formula job;
    if (!LoadForDispensing(&job)) return 1;
    if (!AppendDispenserRecord(&job, &document, element_record, &error)) {
        std::fprintf(stderr, "zotool job: %s\n", error.c_str());
        return 1;
    }
    std::printf("job %s added to %s\n", job_file.c_str(), document_file.c_str());
    return 0;
}

zotool::CommandRegistrar registrar(
    "job", "Read, resolve and write tinting job texts (@TAG files)", [](CLI::App& job) {
        job.require_subcommand(1);
        CLI::App* show = job.add_subcommand("show", "Dump a job text as read");
        show->add_option("file", job_file, "the job text")->required();
        CLI::Option* svg = show->add_option(
            "--svg", svg_file, "also draw the job as it would be dispensed into this SVG picture");
        show->add_option("--dataid", data_id, "data set of the picture for a text that names none")
            ->needs(svg);
        zotool::SetAction(*show, ShowJob);

        CLI::App* resolve =
            job.add_subcommand("resolve", "Resolve a job text against its data set and dump it");
        resolve->add_option("file", job_file, "the job text")->required();
        resolve->add_option("--dataid", data_id, "data set to resolve against when the text names none");
        resolve->add_option("--write", write_file, "write the resolved job as job text to this file");
        zotool::SetAction(*resolve, ResolveJob);

        CLI::App* xml = job.add_subcommand(
            "xml", "Resolve a job text, resize it to its base and can, and add it to a dispenser document");
        xml->add_option("file", job_file, "the job text")->required();
        xml->add_option("--out", document_file, "the dispenser document (created when missing)")->required();
        xml->add_flag("--ex", element_record, "write the element record (else the compact one)");
        xml->add_option("--dataid", data_id, "data set to resolve against when the text names none");
        zotool::SetAction(*xml, AppendJob);
    });

}  // namespace
