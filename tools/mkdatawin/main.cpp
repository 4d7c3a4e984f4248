// mkdatawin: writes the game data file from the code manifest and the
// game's assets.
//
//     mkdatawin <code manifest> <assets/game.txt> <output data.win> [assets/fonts.txt [assets/sprites.txt]]
#include "host/file.h"
#include "tools/mkdatawin/data_writer.h"
#include "tools/mkdatawin/game_sources.h"

#include <cstdio>
#include <string>

namespace {

int fail(const std::string& what, const host::Error& error) {
    std::fprintf(stderr, "mkdatawin: %s: %.*s\n", what.c_str(), static_cast<int>(error.message().size()),
                 error.message().data());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: mkdatawin <code manifest> <game.txt> <data.win> [fonts.txt [sprites.txt]]\n");
        return 2;
    }
    auto manifestText = host::read_file(argv[1]);
    if (manifestText.is_error()) return fail(argv[1], manifestText.error());
    auto manifest = mkdatawin::parse_manifest(manifestText.value());
    if (manifest.is_error()) return fail(argv[1], manifest.error());

    auto assetsText = host::read_file(argv[2]);
    if (assetsText.is_error()) return fail(argv[2], assetsText.error());
    auto assets = mkdatawin::parse_game_assets(assetsText.value());
    if (assets.is_error()) return fail(argv[2], assets.error());

    std::vector<std::string> notes;
    auto game = mkdatawin::describe_game(manifest.value(), assets.value(), &notes);
    if (game.is_error()) return fail("the game", game.error());
    for (const std::string& note : notes) std::fprintf(stderr, "mkdatawin: note: %s\n", note.c_str());
    if (argc >= 5) {
        auto fontsText = host::read_file(argv[4]);
        if (fontsText.is_error()) return fail(argv[4], fontsText.error());
        auto fonts = mkdatawin::parse_font_assets(fontsText.value());
        if (fonts.is_error()) return fail(argv[4], fonts.error());
        for (const mkdatawin::FontAsset& asset : fonts.value()) {
            auto font = mkdatawin::rasterise_font(asset);
            if (font.is_error()) return fail(argv[4], font.error());
            game.value().fonts.push_back(std::move(font.value()));
        }
    }
    if (argc == 6) {
        auto spritesText = host::read_file(argv[5]);
        if (spritesText.is_error()) return fail(argv[5], spritesText.error());
        auto sprites = mkdatawin::parse_sprite_assets(spritesText.value());
        if (sprites.is_error()) return fail(argv[5], sprites.error());
        for (const mkdatawin::SpriteAsset& asset : sprites.value()) {
            auto sprite = mkdatawin::rasterise_sprite(asset);
            if (sprite.is_error()) return fail(argv[5], sprite.error());
            game.value().sprites.push_back(std::move(sprite.value()));
        }
    }

    auto written = host::write_file_atomic(argv[3], mkdatawin::write_data_win(game.value()));
    if (written.is_error()) return fail(argv[3], written.error());
    return 0;
}
