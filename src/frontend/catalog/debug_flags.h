// Build-time switches of the front end. A development build defines SC_ENABLE_IMAGE_SELECTION
// (e.g. -DCMAKE_CXX_FLAGS=-DSC_ENABLE_IMAGE_SELECTION) to give the menu a painting selection.
#pragma once

class DebugFlags final {
public:
    DebugFlags() = delete;

    // Nothing in the game changes it at run time; tests of the menu may.
#ifdef SC_ENABLE_IMAGE_SELECTION
    static inline bool enableImageSelection = true;
#else
    static inline bool enableImageSelection = false;
#endif
};
