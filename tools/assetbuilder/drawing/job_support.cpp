/*
 * Turns failures into exceptions for asset jobs: one function makes a job that throws its reason
 * when built, the other throws the encoder's message when no PNG bytes come back.
 */
#include "assetbuilder/drawing/job_support.h"

#include <stdexcept>

namespace assets::draw {

AssetJob failingJob(const std::string& group, const std::string& name, const std::string& why) {
    AssetJob job;
    job.name = name;
    job.group = group;
    job.fingerprint = "broken";
    // Captures the reason by copy, because the job outlives this call.
    job.build = [why](const BuildContext&) -> bool { throw std::runtime_error(why); };
    return job;
}

std::vector<std::uint8_t> encodePng(const engine::png::Image8& image) {
    std::string error;
    std::vector<std::uint8_t> bytes = engine::png::encode(image, error);
    if (bytes.empty()) {
        throw std::runtime_error("PNG encoding failed: " + error);
    }
    return bytes;
}

}  // namespace assets::draw
