// The codes the cross-promotion plugin reports through the helper's LogEvent, each a class-wide
// text holding its own name.
#pragma once

#include <string>

namespace Vekora::CrossPromotion {

class InHouseEventCallback final {
public:
    static inline const std::string Cpro_init_fail = "Cpro_init_fail";
    static inline const std::string Cpro_loaded = "Cpro_loaded";
    static inline const std::string Cpro_error = "Cpro_error";
    static inline const std::string Cpro_Request = "Cpro_Request";
    static inline const std::string fullads_init = "fullads_init";
    static inline const std::string fullads_show = "fullads_show";
    static inline const std::string fullads_click = "fullads_click";
    static inline const std::string fullads_close = "fullads_close";
    static inline const std::string fullads_end = "fullads_end";
    static inline const std::string fullads_error = "fullads_error";
    static inline const std::string videoads_init = "videoads_init";
    static inline const std::string videoads_show = "videoads_show";
    static inline const std::string videoads_click = "videoads_click";
    static inline const std::string videoads_close = "videoads_close";
    static inline const std::string videoads_end = "videoads_end";
    static inline const std::string videoads_error = "videoads_error";
    static inline const std::string bannerads_show = "bannerads_show";
    static inline const std::string bannerads_click = "bannerads_click";
    static inline const std::string bannerads_close = "bannerads_close";

    // A plain instance made on first use; it holds nothing but gives the codes an owner.
    static InHouseEventCallback& Instance() {
        static InHouseEventCallback instance;
        return instance;
    }
};

}  // namespace Vekora::CrossPromotion
