// The ordered catalog of the 51 paintings; the painting of the song at position i is the painting
// at position i. Completion of a painting is kept in the stored settings. Filled on first use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ImageList final {
public:
    ImageList() = delete;

    // Appends the 51 identifiers in catalog order; a second call changes nothing.
    static void initialize();
    static int getNumberOfImages();
    // The identifier at `index`; throws std::out_of_range unless 0 <= index < 51.
    static std::string getImageAt(int index);
    // The first painting whose identifier + "_COMPLETE" is 0 (or absent); the last painting
    // when all are complete.
    static std::string getNextAvailableImageName();
    static void markImageAsComplete(std::string_view imageName);

    // Empties the list so the next use fills it again (each test runs as a fresh program).
    static void resetForTests();

private:
    static void ensureInitialized();

    static inline bool initialized = false;
    static inline std::vector<std::string> imageNames{};
};
