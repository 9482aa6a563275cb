// A job that ships one hand-written JSON document byte for byte after checking it: the
// settings and the cross-promotion configuration are both built this way.
#pragma once

#include "assetbuilder/asset_job.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assets {

struct CheckedDocument {
    std::string name;                  // the job's name
    std::string group;                 // the builder part, and its source folder under the builder
    std::string version;               // changes when the check changes
    std::filesystem::path source;      // under the content folder
    std::filesystem::path output;      // under the output folder
    // The document's faults, empty when it may ship; never quotes values (they may be keys).
    std::function<std::vector<std::string>(const std::string& text)> faultsOf;
};

AssetJob checkedDocumentJob(const BuildContext& ctx, CheckedDocument document);

}  // namespace assets
