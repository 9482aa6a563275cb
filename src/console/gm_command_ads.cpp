// The console's requests to the advertising layer.
#include "console/gm_command.h"

namespace Tarn::GMConsole {

std::string GMCommand::InitAds() const {
    return "The ad orchestrator is not part of this build";
}

std::string GMCommand::AdsFull() const {
    return "The ad orchestrator is not part of this build";
}

std::string GMCommand::AdsReward() const {
    return "The ad orchestrator is not part of this build";
}

std::string GMCommand::AdsBanner() const {
    return "The ad orchestrator is not part of this build";
}

}  // namespace Tarn::GMConsole
