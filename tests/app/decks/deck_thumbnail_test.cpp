// Deck thumbnails on the software device without a display: the saved PNG's
// size and pixels for a stretched background, buttons placed and scaled,
// overlapping buttons, images never loaded, a button bigger than the text
// surface, overwriting, and the target and text alignment left behind.
#include "app/decks/deck_test.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Surface.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/vsl/vsl_graphics.h"
#include "host/gfx/png.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

VSL_VAR(command_list);
VSL_VAR(loaded_sprites);
VSL_VAR(text_surface);

namespace {

constexpr uint32_t RED = 0xFF0000FFu;  // byte 0 red
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t BLUE = 0xFFFF0000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t NOTHING = 0;

// A sprite of width x height: the left half `left`, the right half `right`.
int32_t two_colour_sprite(int32_t width, int32_t height, uint32_t left, uint32_t right) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = x < width / 2 ? left : right;
            for (int b = 0; b < 4; ++b) pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(b)] = uint8_t(c >> (8 * b));
        }
    auto sprite = std::make_unique<CSprite>();
    sprite->SetFrameTextures({CreateTextureFromPixels(width, height, pixels.data(), int32_t(pixels.size()))}, width,
                             height, 0, 0);
    return AddSprite(std::move(sprite));
}

}  // namespace

class DeckThumbnailTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        ASSERT_TRUE(GraphicsCreateDevice(64, 64, 1));
        SetRenderTarget(0, GetScreenTarget());
        SetViewport(0, 0, 64, 64);
        SetupViewProjection(0.0f, 0.0f, 64.0f, 64.0f, 0.0f);
        vsl::set_global(vsl::vars::loaded_sprites, vsl::ds_map_create());
        // The window-sized surface the main object keeps for buttons.
        vsl::set_global(vsl::vars::text_surface, vsl::surface_create(640, 480));
    }
    void TearDown() override {
        SurfaceFreeAll();
        ClearSpriteTable();
        GraphicsDestroyDevice();
        for (GPUTexture* t = FirstGPUTexture(); t;) {
            GPUTexture* next = t->next;
            FreeGPUTexture(t);
            t = next;
        }
        DeckTest::TearDown();
    }

    // A deck from its JSON text; buttons in "button_list".
    static Value deck_of(const std::string& json) { return vsl::json_decode(json); }
    void load_image(const char* file, int32_t sprite) {
        vsl::ds_map_set(vsl::global(vsl::vars::loaded_sprites), file, sprite);
    }
    // Draws the deck's thumbnail and reads the file back.
    host::gfx::Image thumbnail(const Value& deck) {
        vsl::run_script(vsl_Script_create_deck_thumbnail, deck);
        const std::string id = text(vsl::ds_map_find_value(deck, "unique_id"));
        auto image = host::gfx::read_png_file(path("thumbnail/" + id + ".png"));
        EXPECT_FALSE(image.is_error()) << id;
        return image.is_error() ? host::gfx::Image{} : image.value();
    }
    static uint32_t at(const host::gfx::Image& image, int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xDEADBEEF;
        const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    struct Probe {
        int32_t x, y;
        uint32_t want;
    };
    static void expect_pixels(const host::gfx::Image& image, std::initializer_list<Probe> probes) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_EQ(at(image, p.x, p.y), p.want);
        }
    }
};

TEST_F(DeckThumbnailTest, BackgroundIsStretchedOverTheWholePicture) {
    // 800 x 600 and 1920 x 1080 pictures: both fill 256 x 192, squeezed,
    // not cropped (the right half stays the right half).
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(w);
        load_image("back.png", two_colour_sprite(w, h, RED, GREEN));
        const Value deck = deck_of(R"({"unique_id":"1","background_image":"C:\\pics\\back.png","button_list":[]})");
        const host::gfx::Image image = thumbnail(deck);
        EXPECT_EQ(image.width, 256);
        EXPECT_EQ(image.height, 192);
        expect_pixels(image, {{0, 0, RED}, {126, 191, RED}, {129, 0, GREEN}, {255, 191, GREEN}});
        vsl::ds_map_destroy(deck);
    }
}

TEST_F(DeckThumbnailTest, ButtonsArePlacedScaledAndDrawnInListOrder) {
    load_image("back.png", two_colour_sprite(8, 6, WHITE, WHITE));
    load_image("half.png", two_colour_sprite(4, 4, RED, GREEN));
    // Button 1 covers 64 x 96 at (128, 48); button 2, later in the list,
    // lies over its lower part; button 3's image was never loaded, so only
    // its colour shows; button 4 has an image and no colour at all.
    const Value deck = deck_of(R"({"unique_id":"2","background_image":"back.png","button_list":[
        {"x":0.5,"y":0.25,"width":0.25,"height":0.5,"color":16711680,"text":"","image":""},
        {"x":0.5,"y":0.5,"width":0.25,"height":0.25,"color":255,"text":"","image":""},
        {"x":0.0,"y":0.0,"width":0.125,"height":0.125,"color":65280,"text":"","image":"gone\\missing.png"},
        {"x":0.0,"y":0.75,"width":0.125,"height":0.125,"text":"","image":"half.png","is_transparent":true}]})");
    const host::gfx::Image image = thumbnail(deck);
    expect_pixels(image, {
                             {128, 48, BLUE},    // button 1, top-left corner
                             {191, 95, BLUE},    // its part above button 2
                             {127, 60, WHITE},   // left of it
                             {150, 47, WHITE},   // above it
                             {192, 60, WHITE},   // right of it
                             {150, 96, RED},     // button 2 over button 1
                             {191, 143, RED},    // its last pixel
                             {150, 144, WHITE},  // below both
                             {10, 10, GREEN},    // button 3: colour only
                             {33, 10, WHITE},    //   32 wide
                             {5, 150, RED},      // button 4: the image's left half
                             {28, 150, GREEN},   //   and its right half
                             {10, 170, WHITE},   //   24 high
                         });
    vsl::ds_map_destroy(deck);
}

TEST_F(DeckThumbnailTest, AButtonBiggerThanTheTextSurfaceIsCut) {
    const Value deck = deck_of(R"({"unique_id":"3","background_image":"","button_list":[
        {"x":0,"y":0,"width":1,"height":1,"color":255,"text":""}]})");
    // 640 x 480 of the 1024 x 768 button: 160 x 120 of the thumbnail.
    expect_pixels(thumbnail(deck), {{0, 0, RED}, {159, 119, RED}, {161, 50, NOTHING}, {50, 121, NOTHING}});
    vsl::ds_map_destroy(deck);
}

TEST_F(DeckThumbnailTest, EachDeckHasItsOwnFileWrittenAgainEachTime) {
    load_image("a.png", two_colour_sprite(2, 2, RED, RED));
    load_image("b.png", two_colour_sprite(2, 2, GREEN, GREEN));
    const Value first = deck_of(R"({"unique_id":"40","background_image":"a.png","button_list":[]})");
    const Value second = deck_of(R"({"unique_id":"41","background_image":"b.png","button_list":[]})");
    expect_pixels(thumbnail(first), {{100, 100, RED}});
    expect_pixels(thumbnail(second), {{100, 100, GREEN}});
    vsl::ds_map_set(first, "background_image", "b.png");
    expect_pixels(thumbnail(first), {{100, 100, GREEN}});
    // The deck editor's save reaches it through its hook.
    vsl::ds_map_set(first, "background_image", "a.png");
    decks::hooks::render_thumbnail(first);
    auto rendered = host::gfx::read_png_file(path("thumbnail/40.png"));
    ASSERT_FALSE(rendered.is_error());
    EXPECT_EQ(at(rendered.value(), 100, 100), RED);
    auto untouched = host::gfx::read_png_file(path("thumbnail/41.png"));
    ASSERT_FALSE(untouched.is_error());
    EXPECT_EQ(at(untouched.value(), 100, 100), GREEN);
    vsl::ds_map_destroy(first);
    vsl::ds_map_destroy(second);
}

TEST_F(DeckThumbnailTest, TheCallersTargetAndTheInterfaceTextSettingsComeBack) {
    const Value own = vsl::surface_create(8, 8);
    vsl::surface_set_target(own);
    vsl::draw_set_halign(2);
    vsl::draw_set_valign(2);
    const Value deck = deck_of(R"({"unique_id":"5","button_list":[{"x":0,"y":0,"width":0.5,"height":0.5,"color":255}]})");
    thumbnail(deck);
    EXPECT_EQ(SurfaceGetTarget(), int32_t(own.to_real()));
    EXPECT_EQ(vsl::draw_get_halign().to_real(), 0);
    EXPECT_EQ(vsl::draw_get_valign().to_real(), 0);
    // The two working surfaces are gone: only the text surface and ours are left.
    EXPECT_EQ(vsl::surface_exists(int32_t(own.to_real()) + 1).to_real(), 0);
    vsl::surface_reset_target();
    vsl::ds_map_destroy(deck);
}

TEST_F(DeckThumbnailTest, AnIdentifierThatWouldLeaveTheFolderGetsNoPicture) {
    std::filesystem::create_directories(path("thumbnail/sub"));
    for (const char* id : {"../escape", "sub/inner", "..\\escape", "c:escape", ""}) {
        SCOPED_TRACE(id);
        const Value deck = deck_of(R"({"button_list":[]})");
        vsl::ds_map_set(deck, "unique_id", id);
        vsl::run_script(vsl_Script_create_deck_thumbnail, deck);
        vsl::ds_map_destroy(deck);
    }
    EXPECT_FALSE(exists("escape.png"));
    EXPECT_FALSE(exists("thumbnail/sub/inner.png"));
    EXPECT_FALSE(exists("thumbnail/.png"));
    EXPECT_FALSE(exists("thumbnail/c:escape.png"));
    EXPECT_EQ(SurfaceGetTarget(), -1);
}

TEST_F(DeckThumbnailTest, AButtonImageLoadedFromItsFileIsDrawn) {
    // The picture file beside the decks: red on the left, green on the right.
    std::vector<uint8_t> rgba;
    for (int32_t i = 0; i < 8 * 8; ++i) {
        const uint32_t c = i % 8 < 4 ? RED : GREEN;
        for (int b = 0; b < 4; ++b) rgba.push_back(uint8_t(c >> (8 * b)));
    }
    std::filesystem::create_directories(path("image"));
    ASSERT_FALSE(host::gfx::write_png_file(path("image/logo.png"), 8, 8, rgba).is_error());
    std::ifstream in(std::string(KOVLA_SOURCE_DIR) + "/tests/app/decks/fixtures/decks_data.json", std::ios::binary);
    std::stringstream decks_file;
    decks_file << in.rdbuf();
    write("json/decks_data.json", decks_file.str());
    vsl::set_global(vsl::vars::command_list, vsl::ds_list_create());
    ASSERT_TRUE(vsl::run_script(vsl_Script_scr_load_decks, "decks_data").to_bool());

    const Value sprite = vsl::ds_map_find_value(vsl::global(vsl::vars::loaded_sprites), "logo.png");
    ASSERT_TRUE(sprite.is_number());
    EXPECT_EQ(vsl::sprite_get_width(sprite).to_real(), 8);
    // The first deck's second button (red colour) covers 64 x 96 at (128, 48):
    // the image over it, stretched, its halves kept apart.
    const host::gfx::Image image = thumbnail(deck(0));
    expect_pixels(image, {
                             {129, 49, RED},
                             {140, 130, RED},
                             {180, 60, GREEN},
                             {190, 142, GREEN},
                         });
}
