// The recipes in content/ against the catalog: one per painting, in catalog order, every
// painting unlike the others and colourful enough for the level's balls.
#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/painting_generator.h"
#include "assetbuilder/paintings/recipe.h"
#include "frontend/catalog/image_list.h"

#include "colour_groups.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace paintings;

// Rendered once for the whole suite at a quarter of the full size (the layout is in units of
// the picture's side, so the small copies come out nearly the same).
class CatalogPaintingsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        recipes_ = new std::vector<Recipe>(
            loadRecipes(std::filesystem::path(SC_CONTENT_DIR) / "paintings/recipes.json"));
        smalls_ = new std::vector<engine::png::Image8>();
        for (const Recipe& r : *recipes_)
            smalls_->push_back(boxDownsample(toImage8(renderPainting(r, 256)), 4));
    }
    static void TearDownTestSuite() {
        delete recipes_;
        delete smalls_;
    }
    static std::vector<Recipe>* recipes_;
    static std::vector<engine::png::Image8>* smalls_;
};

std::vector<Recipe>* CatalogPaintingsTest::recipes_ = nullptr;
std::vector<engine::png::Image8>* CatalogPaintingsTest::smalls_ = nullptr;

TEST_F(CatalogPaintingsTest, OneRecipePerCatalogPaintingInOrder) {
    ASSERT_EQ(static_cast<int>(recipes_->size()), ImageList::getNumberOfImages());
    for (int i = 0; i < ImageList::getNumberOfImages(); ++i) {
        EXPECT_EQ((*recipes_)[static_cast<std::size_t>(i)].id, ImageList::getImageAt(i)) << "position " << i;
    }
}

TEST_F(CatalogPaintingsTest, StylesAreVariedAndNeighboursDiffer) {
    std::set<std::string> styles;
    for (std::size_t i = 0; i < recipes_->size(); ++i) {
        styles.insert((*recipes_)[i].style);
        if (i > 0) {
            EXPECT_NE((*recipes_)[i].style, (*recipes_)[i - 1].style)
                << (*recipes_)[i].id << " has the same style as the painting before it";
        }
    }
    EXPECT_GE(styles.size(), 8u);
}

TEST_F(CatalogPaintingsTest, AtLeastFortyPaintingsAreCompositionsOfTheirOwn) {
    // A style is a subject and its layout; a palette or parameters alone make only a variant.
    std::set<std::string> styles;
    for (const Recipe& r : *recipes_) styles.insert(r.style);
    EXPECT_GE(styles.size(), 40u) << "paintings of the same style read as variants of each other";
}

TEST_F(CatalogPaintingsTest, EveryPaintingDiffersClearlyFromEveryOther) {
    for (std::size_t i = 0; i < smalls_->size(); ++i) {
        for (std::size_t j = i + 1; j < smalls_->size(); ++j) {
            const double d = painting_tests::meanDifference((*smalls_)[i], (*smalls_)[j]);
            EXPECT_GT(d, 12.0) << (*recipes_)[i].id << " and " << (*recipes_)[j].id
                               << " look alike (mean difference " << d << " of 255)";
        }
    }
}

TEST_F(CatalogPaintingsTest, EnoughColourGroupsForTheBallTank) {
    for (std::size_t i = 0; i < smalls_->size(); ++i) {
        const auto groups = painting_tests::colourGroups((*smalls_)[i]);
        EXPECT_GE(groups.size(), 5u) << (*recipes_)[i].id << " gives the level only " << groups.size()
                                     << " colour groups";
        // The balls take the ten largest groups: they must not all be pale (the level darkens
        // pale sampled colours) nor all one hue.
        int strong = 0;
        std::set<int> hues;
        for (std::size_t k = 0; k < std::min<std::size_t>(10, groups.size()); ++k) {
            const auto& c = groups[k].colour;
            const float hi = std::max({c[0], c[1], c[2]});
            const float lo = std::min({c[0], c[1], c[2]});
            if (!(c[0] >= 0.6f && c[1] >= 0.6f && c[2] >= 0.6f)) ++strong;
            if (hi - lo > 0.08f) {
                // Hue sextant of the colour.
                const int sector = hi == c[0]
                                       ? (c[1] >= c[2] ? 0 : 5)
                                       : (hi == c[1] ? (c[2] >= c[0] ? 2 : 1) : (c[0] >= c[1] ? 4 : 3));
                hues.insert(sector);
            }
        }
        EXPECT_GE(strong, 3) << (*recipes_)[i].id << ": too few of its main colours are strong";
        EXPECT_GE(hues.size(), 2u) << (*recipes_)[i].id << ": its main colours are all one hue";
    }
}

}  // namespace
