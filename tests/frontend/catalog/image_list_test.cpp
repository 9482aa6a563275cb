/*
 * Checks the painting list: its size, order and index limits, and how the next painting is chosen
 * from the completion marks in the stored settings. CatalogTest resets the static catalogs around
 * each test, so the list has to fill again on first use. Marks are written through
 * markImageAsComplete or straight into the settings under the painting's name plus _COMPLETE, and
 * getNextAvailableImageName is then asked for its answer.
 */
#include "frontend/catalog/image_list.h"

#include "catalog_test_support.h"
#include "engine/io/stored_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <set>
#include <stdexcept>

namespace {

using catalogtest::CatalogTest;
using engine::StoredSettings;

class ImageListTest : public CatalogTest {};

TEST_F(ImageListTest, HoldsFiftyOnePaintingsInOrder) {
    ASSERT_EQ(ImageList::getNumberOfImages(), 51);
    EXPECT_EQ(ImageList::getImageAt(0), "Painting-8792");
    EXPECT_EQ(ImageList::getImageAt(3), "Painting-8191") << "the default song's painting";
    EXPECT_EQ(ImageList::getImageAt(24), "Painting-27397") << "the last song's painting";
    EXPECT_EQ(ImageList::getImageAt(25), "Painting-23380");
    EXPECT_EQ(ImageList::getImageAt(45), "Painting-566");
    EXPECT_EQ(ImageList::getImageAt(50), "Painting-6025");
    const std::regex form("Painting-[0-9]+");
    std::set<std::string> seen;
    for (int i = 0; i < 51; ++i) {
        const std::string name = ImageList::getImageAt(i);
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        EXPECT_TRUE(seen.insert(name).second) << "repeated painting " << name;
    }
}

TEST_F(ImageListTest, FillsOnlyOnce) {
    ImageList::initialize();
    ImageList::initialize();
    EXPECT_EQ(ImageList::getNumberOfImages(), 51);
}

TEST_F(ImageListTest, IndexOutsideTheListIsRefused) {
    // 51 is the first index past the end, and the two extremes show that the range check holds at
    // the limits of int.
    for (int index : {-1, 51, 52, INT_MIN, INT_MAX}) {
        EXPECT_THROW((void)ImageList::getImageAt(index), std::out_of_range) << "index " << index;
    }
    EXPECT_NO_THROW((void)ImageList::getImageAt(0));
    EXPECT_NO_THROW((void)ImageList::getImageAt(50));
}

TEST_F(ImageListTest, NextAvailableIsTheFirstNotCompletedPainting) {
    EXPECT_EQ(ImageList::getNextAvailableImageName(), "Painting-8792") << "nothing completed yet";
    ImageList::markImageAsComplete("Painting-8792");
    EXPECT_EQ(ImageList::getNextAvailableImageName(), "Painting-29268");
    ImageList::markImageAsComplete("Painting-19023");  // a later one does not change the answer
    EXPECT_EQ(ImageList::getNextAvailableImageName(), "Painting-29268");
    // A value of 2 takes index 1 out of the choice just as 1 would. Index 2, Painting-19023, was
    // completed above, so the answer jumps to index 3.
    StoredSettings::setInt("Painting-29268_COMPLETE", 2);
    EXPECT_EQ(ImageList::getNextAvailableImageName(), "Painting-8191")
        << "only a stored 0 counts as available";
    StoredSettings::setInt("Painting-29268_COMPLETE", 0);
    EXPECT_EQ(ImageList::getNextAvailableImageName(), "Painting-29268");
}

TEST_F(ImageListTest, NextAvailableWhenAllAreCompleteIsTheLastPainting) {
    // With no painting left at 0, the search ends on index 50, so a caller still gets a usable
    // name, though of a completed painting.
    for (int i = 0; i < ImageList::getNumberOfImages(); ++i)
        ImageList::markImageAsComplete(ImageList::getImageAt(i));
    EXPECT_EQ(ImageList::getNextAvailableImageName(), "Painting-6025");
}

}  // namespace
