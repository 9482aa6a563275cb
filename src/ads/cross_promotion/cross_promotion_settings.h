// The cross promotion's configuration of one build: the helper's log switch and the plugin's
// secret keys. It is a resource document of its own, "CrossPromotion/CrossPromotion.json"; the
// keys stay empty in the repository and a build fills in its own copy. Never log or show a
// record whole: it holds the keys.
#pragma once

#include <string>

namespace Vekora::CrossPromotion {

struct CrossPromotionSettings {
    static constexpr const char* kResourcePath = "CrossPromotion/CrossPromotion";

    bool isShowLog = true;
    std::string iosSecretKey;
    std::string androidSecretKey;

    template <class V>
    void visitMembers(V& v) {
        v("isShowLog", isShowLog);
        v("iosSecretKey", iosSecretKey);
        v("androidSecretKey", androidSecretKey);
    }

    // The packaged document, or the initial values (with a warning) when it is missing or damaged.
    static CrossPromotionSettings Load();
};

}  // namespace Vekora::CrossPromotion
