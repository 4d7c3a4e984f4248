// Text from the data-file tool's fonts, laid out and drawn through the
// software device, compared with a reviewed golden frame: two fonts and
// sizes, word wrap, centred and right-aligned lines, a CR LF break and a
// character the fonts lack (drawn as U+25AF).

#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_Image.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/device.h"
#include "support/golden_image.h"
#include "support/source_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr int32_t W = 256, H = 112;

class TextGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(open_screen_device(W, H));
        const float projection[16] = { 2.0f / W, 0, 0, 0, 0, -2.0f / H, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1 };
        SetMatrix(MATRIX_PROJECTION, projection);
        ClearTargets(0xFF302010u, 1.0f, 0, 3);
    }

    void TearDown() override
    {
        m_fonts.clear();
        ShutdownTextureTable();
        GraphicsDestroyDevice();
        free_all_gpu_textures();
    }

    // Writes the fonts with the tool, then loads them as the game does: each
    // page decoded into the texture table and its id put into the entry.
    void load_fonts(const std::vector<mkdatawin::FontAsset>& assets)
    {
        mkdatawin::GameDescription game = test_game();
        for (const auto& a : assets) {
            auto f = mkdatawin::rasterise_font(a);
            ASSERT_FALSE(f.is_error());
            game.fonts.push_back(std::move(f.value()));
        }
        m_image = mkdatawin::write_data_win(game);
        auto records = ParseGameData(m_image, test_parse_settings());
        ASSERT_FALSE(records.is_error());
        const GameDataRecords& r = records.value();
        for (size_t i = 0; i < r.texturePageItems.size(); ++i) {
            auto* entry = reinterpret_cast<TexturePageEntry*>(m_image.data() + r.texturePageItems[i]);
            const TexturePageRecord& page = r.texturePages[size_t(entry->page)];
            int32_t w = 0, h = 0;
            uint8_t* pixels = ReadPNGImage(reinterpret_cast<const uint8_t*>(m_image.data()) + page.dataOffset,
                                           int32_t(page.dataSize), &w, &h, false);
            ASSERT_NE(pixels, nullptr);
            entry->page = int16_t(CreateTextureFromPixels(w, h, pixels, w * h * 4));
            FreeDecodedPixels(pixels);
        }
        for (uint32_t record : r.fonts) {
            m_fonts.push_back(std::make_unique<CFontVT>());
            ASSERT_TRUE(m_fonts.back()->LoadFromChunk(m_image, record, r.header->bytecodeVersion));
        }
    }

    // Lines of SplitTextLines, aligned in a box as the text built-ins do.
    void draw_text(CFontVT& font, float x, float y, const char* text, int32_t width, int32_t align, uint32_t colour)
    {
        std::string copy = text;
        SplitTextLines(copy.data(), width, m_lines, font);
        for (const TextLine& line : m_lines.Lines()) {
            const float w = float(font.TextWidth(line.text, 0));
            const float left = align == 1 ? x - w / 2 : align == 2 ? x - w : x;
            font.DrawString(left, y, line.text, colour, 1.0f);
            y += float(font.GetLineHeight());
        }
    }

    std::string m_image;
    std::vector<std::unique_ptr<CFontVT>> m_fonts;
    TStringList m_lines;
};

}

TEST_F(TextGoldenTest, FontsSizesWrapAlignmentAndTheBox)
{
    load_fonts({
        { "fnt_body", { "dejavu/DejaVuSans.ttf" }, 10, false, false, 32, 255 },
        { "fnt_heading", { "dejavu/DejaVuSans-Bold.ttf" }, 16, true, false, 32, 127 },
    });
    ASSERT_EQ(m_fonts.size(), 2u);
    CFontVT& body = *m_fonts[0];
    CFontVT& heading = *m_fonts[1];
    draw_text(heading, 4, 2, "Alerts \xE4\xB8\x80", -1, 0, 0xFFFFFF);
    draw_text(body, 4, 30, "hello world, wrapped by width", 90, 0, 0x00FFFF);
    draw_text(body, 190, 30, "centred\r\nlines", -1, 1, 0xFF80FF);
    draw_text(body, 252, 76, "right", -1, 2, 0x80FF80);
    heading.DrawStringColoured(120, 76, U"Grad", 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1);
    FlushVertexBatch();

    GPUTexture* screen = GetScreenTarget();
    EXPECT_FRAME_MATCHES_GOLDEN(*GetGraphicsDevice(), screen->objects->texture, W, H,
        test_source_dir(__FILE__) / "golden" / "text.png");
}
