/*
 * Keeps a fixed table of painting identifiers in a static list and tracks which ones are complete
 * in the stored settings. Methods that read the list call ensureInitialized first, so callers need
 * no set-up step and the first read fills it. Completion is not held in memory: each query reads
 * the settings again, so a mark takes effect at the next call.
 */
#include "frontend/catalog/image_list.h"

#include "engine/core/log.h"
#include "engine/io/stored_settings.h"

#include <array>
#include <stdexcept>

namespace {

// Part of the stored key, as are the identifiers; changing either makes earlier completions read
// as absent.
constexpr std::string_view kCompleteSuffix = "_COMPLETE";

// The first 25 belong to the songs in catalog order; the rest only show through the debug
// painting selection.
constexpr std::array<std::string_view, 51> kPaintings = {
    "Painting-8792",  "Painting-29268", "Painting-19023", "Painting-8191",  "Painting-30790",
    "Painting-25126", "Painting-11591", "Painting-19844", "Painting-26271", "Painting-31726",
    "Painting-21198", "Painting-26487", "Painting-31986", "Painting-8770",  "Painting-10587",
    "Painting-13514", "Painting-21698", "Painting-26843", "Painting-3211",  "Painting-22134",
    "Painting-32203", "Painting-9016",  "Painting-13811", "Painting-22313", "Painting-27397",
    "Painting-23380", "Painting-4094",  "Painting-9327",  "Painting-14508", "Painting-23579",
    "Painting-4576",  "Painting-9406",  "Painting-23708", "Painting-29414", "Painting-4590",
    "Painting-16485", "Painting-23875", "Painting-29599", "Painting-5455",  "Painting-9834",
    "Painting-1869",  "Painting-24191", "Painting-2963",  "Painting-1366",  "Painting-11761",
    "Painting-566",   "Painting-3841",  "Painting-1887",  "Painting-24705", "Painting-30198",
    "Painting-6025",
};

// "Painting-8792" gives "Painting-8792_COMPLETE"; the reader and the writer both build their key
// here, so they can't drift apart.
std::string completeKey(std::string_view imageName) {
    std::string key(imageName);
    key += kCompleteSuffix;
    return key;
}

}  // namespace

void ImageList::initialize() {
    // Filling twice would repeat the catalog and shift every position past 50.
    if (initialized) return;
    imageNames.insert(imageNames.end(), kPaintings.begin(), kPaintings.end());
    initialized = true;
}

void ImageList::ensureInitialized() {
    if (!initialized) initialize();
}

int ImageList::getNumberOfImages() {
    ensureInitialized();
    return static_cast<int>(imageNames.size());
}

std::string ImageList::getImageAt(int index) {
    ensureInitialized();
    // Compared as signed numbers, so -1 is caught before the cast would turn it into a huge
    // position.
    if (index < 0 || index >= static_cast<int>(imageNames.size())) {
        throw std::out_of_range(engine::concat("ImageList.getImageAt: index ", index, " is outside 0 to ",
                                               static_cast<int>(imageNames.size()) - 1));
    }
    return imageNames[static_cast<std::size_t>(index)];
}

// Scans in catalog order and counts a stored value other than 0 as complete. With 1 stored for
// "Painting-8792" and nothing for "Painting-29268", it returns the latter.
std::string ImageList::getNextAvailableImageName() {
    ensureInitialized();
    for (const std::string& name : imageNames) {
        if (engine::StoredSettings::getInt(completeKey(name), 0) == 0) return name;
    }
    return imageNames.empty() ? std::string() : imageNames.back();
}

// The name isn't checked against the catalog, and the list need not be filled first.
void ImageList::markImageAsComplete(std::string_view imageName) {
    engine::StoredSettings::setInt(completeKey(imageName), 1);
}

void ImageList::resetForTests() {
    imageNames.clear();
    initialized = false;
}
