/*
 * Turns a document description into a job that reads the source, checks it and writes the same
 * text out. Reading and checking happen only when the job runs, and either failing throws before
 * anything is written.
 */
#include "assetbuilder/checked_document_job.h"

#include "assetbuilder/drawing/source_fingerprint.h"
#include "engine/io/file_access.h"

#include <stdexcept>

namespace assets {

namespace {

std::string faultReport(const std::filesystem::path& source, const std::vector<std::string>& faults) {
    std::string all = source.string() + ":";
    for (const std::string& f : faults) all += " " + f + ";";
    return all;
}

}  // namespace

AssetJob checkedDocumentJob(const BuildContext& ctx, CheckedDocument document) {
    const std::filesystem::path source = ctx.contentDir / document.source;
    AssetJob job;
    job.name = document.name;
    job.group = document.group;
    // Covers the builder's sources, the check's version and the document's bytes, so changing any
    // of them runs the job again.
    job.fingerprint = fingerprintOf(
        draw::sourceFingerprint({draw::builderSourceFolder(document.group)}, document.version) +
        fingerprintOfFile(source));
    job.outputs = {document.output};
    // The source path was fixed when the job was listed; the output folder comes from the context
    // passed at build time.
    job.build = [source, out = document.output, faultsOf = std::move(document.faultsOf)](const BuildContext& c) {
        std::string error;
        const auto text = engine::FileAccess::readText(source, &error);
        if (!text) throw std::runtime_error("cannot read " + source.string() + ": " + error);
        const std::vector<std::string> faults = faultsOf(*text);
        if (!faults.empty()) throw std::runtime_error(faultReport(source, faults));
        return writeOutputText(c.outputDir / out, *text);
    };
    return job;
}

}  // namespace assets
