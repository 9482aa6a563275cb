// The interface fonts: the list names DejaVu Sans regular and bold, the font check tells fonts
// from other files, and broken lists are refused.
#include "assetbuilder/fonts/font_files.h"
#include "engine/io/file_access.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace assets::fonts;

TEST(FontFilesTest, TheListShipsDejaVuSans) {
    const auto files = loadFontList(std::filesystem::path(SC_CONTENT_DIR) / "fonts" / "fonts.json");
    std::vector<std::string> outputs;
    outputs.reserve(files.size());
    for (const auto& f : files) {
        outputs.push_back(f.output);
    }
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), "DejaVuSans.ttf"), outputs.end())
        << "the game's window opens Fonts/DejaVuSans.ttf";
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), "DejaVuSans-Bold.ttf"), outputs.end());
    // Only outputs ending in .ttf are opened and checked; other listed files are passed over. The
    // bytes are asserted to be there before they are dereferenced.
    for (const auto& f : files) {
        if (f.output.ends_with(".ttf")) {
            const auto bytes = engine::FileAccess::readBytes(f.source);
            ASSERT_TRUE(bytes) << f.source << " is installed (fonts-dejavu-core)";
            EXPECT_TRUE(looksLikeFont(*bytes)) << f.source;
        }
    }
}

TEST(FontFilesTest, FontCheckTellsFontsFromOtherBytes) {
    std::vector<std::uint8_t> ttf = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    // A 12 byte header and one table record of 16 bytes make 28, just enough for a directory with
    // one entry. The table's contents are left zero, so the check passes without a usable font.
    ttf.resize(12 + 16, 0);
    EXPECT_TRUE(looksLikeFont(ttf));
    std::vector<std::uint8_t> otf = ttf;
    otf[0] = 'O', otf[1] = 'T', otf[2] = 'T', otf[3] = 'O';
    EXPECT_TRUE(looksLikeFont(otf));
    // Twenty bytes keep the header whole but cut the record after 8 of its 16 bytes.
    std::vector<std::uint8_t> truncated(ttf.begin(), ttf.begin() + 20);
    EXPECT_FALSE(looksLikeFont(truncated)) << "a table directory that does not fit";
    const std::string text = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/";
    EXPECT_FALSE(looksLikeFont(std::vector<std::uint8_t>(text.begin(), text.end())));
    EXPECT_FALSE(looksLikeFont(std::vector<std::uint8_t>{}));
}

TEST(FontFilesTest, RelativeSourcesAndBadOutputs) {
    // A relative source is resolved against the base folder passed in, while the output name is
    // kept for the build.
    const auto files = parseFontList(R"({"files": [{"source": "a.ttf", "output": "A.ttf"}]})", "/base");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].source, std::filesystem::path("/base/a.ttf"));
    // The refused lists, in order: an output that climbs out of its folder, an empty output, no
    // output at all, and no "files" member.
    for (const char* text : {R"({"files": [{"source": "a.ttf", "output": "../A.ttf"}]})",
                             R"({"files": [{"source": "a.ttf", "output": ""}]})",
                             R"({"files": [{"source": "a.ttf"}]})", R"({"fonts": []})"}) {
        EXPECT_THROW(parseFontList(text, "/base"), std::runtime_error) << text;
    }
}

}  // namespace
