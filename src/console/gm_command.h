// The developer console's commands: help, the graphics quality level, and test requests to the
// advertising layer. Each command returns a text that the console writes to the log.
#pragma once

#include "console/console_commands.h"

#include <string>

namespace Tarn::GMConsole {

class GMCommand final {
public:
    // Registers the commands into `registry`, which must outlive this object.
    explicit GMCommand(ConsoleCommands& registry);

    std::string Help() const;
    std::string Help(const std::string& command) const;
    std::string Quality(int value) const;
    std::string CheckQuality() const;
    std::string InitAds() const;
    std::string AdsFull() const;
    std::string AdsReward() const;
    std::string AdsBanner() const;

private:
    void registerCommands();

    ConsoleCommands& registry_;
};

}  // namespace Tarn::GMConsole
