// The catalogue of analytics event names. Only the ad names are sent in this system; the
// constant `ubutton_clickid` names the event "button_click".
#pragma once

// Holds event names as compile-time strings, so a misspelt constant fails to compile where a
// misspelt literal would go out as a different event. Apart from `ubutton_clickid`, each value
// repeats its constant's name. The values contain no spaces or "-", so validAnalyticsName leaves
// them unchanged, and they convert to the std::string that AnalyticService::LogEvent takes. The
// destinations receive the value: editing one changes the recorded event, while renaming a
// constant touches the code alone.
struct AnalyticsEventConst final {
    static constexpr const char* song_start = "song_start";
    static constexpr const char* song_end = "song_end";
    static constexpr const char* song_result = "song_result";
    static constexpr const char* song_fail = "song_fail";
    static constexpr const char* tutorial = "tutorial";
    static constexpr const char* tutorial_start = "tutorial_start";
    static constexpr const char* tutorial_finish = "tutorial_finish";
    static constexpr const char* ubutton_clickid = "button_click";
    static constexpr const char* share = "share";
    static constexpr const char* item_buy = "item_buy";
    static constexpr const char* currency_income = "currency_income";
    static constexpr const char* item_usage = "item_usage";
    static constexpr const char* status_change = "status_change";
    static constexpr const char* level_up = "level_up";
    // From here on the names share three prefixes, videoads_, fullads_ and bannerads_, whose
    // endings differ: bannerads_ has just show and click, and the request names exist for fullads_
    // alone.
    static constexpr const char* videoads_show = "videoads_show";
    static constexpr const char* videoads_finish = "videoads_finish";
    static constexpr const char* videoads_click = "videoads_click";
    static constexpr const char* fullads_show = "fullads_show";
    static constexpr const char* fullads_finish = "fullads_finish";
    static constexpr const char* fullads_click = "fullads_click";
    static constexpr const char* bannerads_show = "bannerads_show";
    static constexpr const char* bannerads_click = "bannerads_click";
    static constexpr const char* fullads_request = "fullads_request";
    static constexpr const char* fullads_request_finish = "fullads_request_finish";
    static constexpr const char* fullads_request_fail = "fullads_request_fail";
    static constexpr const char* fullads_user_all_show = "fullads_user_all_show";
    static constexpr const char* fullads_enter = "fullads_enter";
    static constexpr const char* fullads_fail_load = "fullads_fail_load";
    static constexpr const char* videoads_enter = "videoads_enter";
    static constexpr const char* videoads_fail_load = "videoads_fail_load";
    static constexpr const char* videoads_end = "videoads_end";
};
