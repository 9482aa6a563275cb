// Small pieces shared by the jobs of the content parts: a job that reports a broken source when
// it runs, and PNG encoding that throws instead of returning nothing.
#pragma once

#include "assetbuilder/asset_job.h"
#include "engine/render/png_codec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets::draw {

// A job whose build fails with `why`, so a broken source stops the build with its reason.
AssetJob failingJob(const std::string& group, const std::string& name, const std::string& why);

std::vector<std::uint8_t> encodePng(const engine::png::Image8& image);

}  // namespace assets::draw
