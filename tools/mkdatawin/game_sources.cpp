#include "tools/mkdatawin/game_sources.h"

#include "tools/mkdatawin/extension_package.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace mkdatawin {

namespace {

constexpr std::string_view MANIFEST_HEADER = "kovla-code-manifest 1";

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Lines without their end and a trailing '\r'.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

host::Error line_error(size_t line, const std::string& what) {
    return host::Error("line " + std::to_string(line + 1) + ": " + what);
}

bool to_int(std::string_view word, int32_t& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// What follows the keyword, as one text (names may hold blanks).
std::string rest_of_line(std::string_view line, std::string_view keyword) {
    std::string_view rest = line.substr(line.find(keyword) + keyword.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return std::string(rest);
}

host::Result<void> parse_manifest_line(const std::vector<std::string_view>& w, Manifest& m) {
    const std::string_view kind = w[0];
    int32_t a = 0, b = 0, c = 0;
    if (kind == "code" && w.size() == 3 && to_int(w[1], a)) {
        m.codeRows = std::max(m.codeRows, a + 1);
    } else if (kind == "object" && w.size() == 3 && to_int(w[1], a) && a >= 0) {
        m.objects.push_back(ObjectDesc{a, std::string(w[2]), {}});
    } else if ((kind == "script" || kind == "constructor") && w.size() == 3 && to_int(w[1], a) && a >= 0) {
        m.scripts.push_back(ScriptDesc{std::string(w[2]), a, kind == "constructor"});
    } else if (kind == "globalscript" && w.size() == 3 && to_int(w[1], a) && a >= 0) {
        m.globalScripts.push_back(a);
    } else if (kind == "event" && w.size() == 5 && to_int(w[2], a) && to_int(w[3], b) && to_int(w[4], c) && c >= 0) {
        m.events.push_back(ManifestEvent{std::string(w[1]), a, b, c});
    } else if (kind != "variable" || w.size() != 2) {
        return host::Error("a record this tool does not know: " + std::string(kind));
    }
    return {};
}

uint32_t window_flag(std::string_view word) {
    if (word == "fullscreen") return HEADER_FULLSCREEN;
    if (word == "keep_aspect") return HEADER_KEEP_ASPECT;
    if (word == "cursor") return HEADER_SHOW_CURSOR;
    if (word == "resizable") return HEADER_RESIZABLE;
    if (word == "borderless") return HEADER_BORDERLESS;
    return 0;
}

int option_bit(std::string_view word) {
    if (word == "fullscreen") return OPTION_FULLSCREEN;
    if (word == "audio") return OPTION_AUDIO;
    if (word == "show_cursor") return OPTION_SHOW_CURSOR;
    if (word == "alt_enter_fullscreen") return OPTION_ALT_ENTER_FULLSCREEN;
    if (word == "freeze_when_inactive") return OPTION_FREEZE_WHEN_INACTIVE;
    if (word == "every_error_fatal") return OPTION_EVERY_ERROR_FATAL;
    if (word == "sandbox_off") return OPTION_SANDBOX_OFF;
    if (word == "copy_on_write") return OPTION_COPY_ON_WRITE;
    return -1;
}

host::Result<void> parse_asset_line(std::string_view line, const std::vector<std::string_view>& w, GameAssets& g) {
    const std::string_view key = w[0];
    int32_t a = 0, b = 0;
    if (key == "name" && w.size() > 1) {
        g.name = rest_of_line(line, key);
    } else if (key == "display_name" && w.size() > 1) {
        g.displayName = rest_of_line(line, key);
    } else if (key == "window" && w.size() == 3 && to_int(w[1], a) && to_int(w[2], b) && a > 0 && b > 0) {
        g.windowWidth = a;
        g.windowHeight = b;
    } else if (key == "window_flags") {
        for (size_t i = 1; i < w.size(); ++i) {
            if (window_flag(w[i]) == 0) return host::Error("unknown window flag " + std::string(w[i]));
            g.windowFlags |= window_flag(w[i]);
        }
    } else if (key == "game_speed" && w.size() == 2 && to_int(w[1], a) && a > 0) {
        g.gameSpeed = static_cast<uint32_t>(a);
    } else if (key == "options") {
        for (size_t i = 1; i < w.size(); ++i) {
            if (option_bit(w[i]) < 0) return host::Error("unknown option " + std::string(w[i]));
            g.optionFlags |= uint64_t{1} << option_bit(w[i]);
        }
    } else if (key == "room" && w.size() == 4 && to_int(w[2], a) && to_int(w[3], b) && a > 0 && b > 0) {
        g.rooms.push_back(AssetRoom{std::string(w[1]), a, b, {}, {}});
    } else if (key == "layer" && w.size() == 3 && to_int(w[2], a)) {
        if (g.rooms.empty()) return host::Error("a layer before any room");
        g.rooms.back().layers.push_back(AssetLayer{std::string(w[1]), a});
    } else if (key == "view" && w.size() == 5) {
        if (g.rooms.empty()) return host::Error("a view before any room");
        ViewDesc v;
        if (!to_int(w[1], v.x) || !to_int(w[2], v.y) || !to_int(w[3], v.width) || !to_int(w[4], v.height) ||
            v.width <= 0 || v.height <= 0)
            return host::Error("cannot read \"" + std::string(line) + "\"");
        g.rooms.back().views.push_back(v);
    } else if (key == "instance" && w.size() == 5 && to_int(w[2], a) && to_int(w[3], b)) {
        if (g.rooms.empty()) return host::Error("an instance before any room");
        g.rooms.back().instances.push_back(AssetInstance{std::string(w[1]), a, b, std::string(w[4])});
    } else {
        return host::Error("cannot read \"" + std::string(line) + "\"");
    }
    return {};
}

}  // namespace

host::Result<Manifest> parse_manifest(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines.empty() || lines[0] != MANIFEST_HEADER)
        return host::Error("not a code manifest: it must begin with \"" + std::string(MANIFEST_HEADER) + "\"");
    Manifest manifest;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> words = split_words(lines[i]);
        if (words.empty()) continue;
        if (auto r = parse_manifest_line(words, manifest); r.is_error())
            return line_error(i, std::string(r.error().message()));
    }
    return manifest;
}

host::Result<GameAssets> parse_game_assets(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    GameAssets assets;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string_view> words = split_words(lines[i]);
        if (words.empty() || words[0].front() == '#') continue;
        if (auto r = parse_asset_line(lines[i], words, assets); r.is_error())
            return line_error(i, std::string(r.error().message()));
    }
    if (assets.name.empty() || assets.windowWidth == 0 || assets.gameSpeed == 0 || assets.rooms.empty())
        return host::Error("the game needs a name, a window size, a game speed and at least one room");
    return assets;
}

namespace {

host::Result<std::vector<ObjectDesc>> describe_objects(const Manifest& manifest) {
    std::vector<ObjectDesc> objects = manifest.objects;
    std::set<int32_t> indexes;
    for (const ObjectDesc& o : objects)
        if (!indexes.insert(o.index).second)
            return host::Error("two objects have index " + std::to_string(o.index));
    for (const ManifestEvent& e : manifest.events) {
        auto it = std::find_if(objects.begin(), objects.end(), [&](const ObjectDesc& o) { return o.name == e.object; });
        // An event without its object would silently never run.
        if (it == objects.end()) return host::Error("an event of " + e.object + ", which has no object index");
        if (e.row >= manifest.codeRows)
            return host::Error("an event of " + e.object + " names a code row that does not exist");
        it->events.push_back(EventDesc{e.type, e.subtype, e.row});
    }
    return objects;
}

host::Result<RoomDesc> describe_room(const AssetRoom& asset, const GameAssets& assets,
                                     const std::vector<ObjectDesc>& objects, int32_t& nextLayerId,
                                     int32_t& nextInstanceId, std::vector<std::string>* notes) {
    RoomDesc room{asset.name, asset.width, asset.height, static_cast<int32_t>(assets.gameSpeed), {}, {}};
    room.views = asset.views;
    for (const AssetLayer& l : asset.layers) room.layers.push_back(LayerDesc{l.name, nextLayerId++, l.depth, {}});
    for (const AssetInstance& in : asset.instances) {
        auto layer = std::find_if(room.layers.begin(), room.layers.end(),
                                  [&](const LayerDesc& l) { return l.name == in.layer; });
        if (layer == room.layers.end()) return host::Error("room " + asset.name + " has no layer " + in.layer);
        auto object =
            std::find_if(objects.begin(), objects.end(), [&](const ObjectDesc& o) { return o.name == in.object; });
        if (object == objects.end()) {
            if (notes != nullptr)
                notes->push_back(in.object + " is not in the code manifest; " + asset.name + " does not place it");
            continue;
        }
        const int32_t id = nextInstanceId++;
        room.instances.push_back(InstanceDesc{in.x, in.y, object->index, id});
        layer->instanceIds.push_back(id);
    }
    return room;
}

}  // namespace

host::Result<GameDescription> describe_game(const Manifest& manifest, const GameAssets& assets,
                                            std::vector<std::string>* notes) {
    GameDescription game;
    game.gameName = assets.name;
    game.displayName = assets.displayName.empty() ? assets.name : assets.displayName;
    game.windowWidth = assets.windowWidth;
    game.windowHeight = assets.windowHeight;
    game.windowFlags = assets.windowFlags;
    game.gameSpeed = assets.gameSpeed;
    game.optionFlags = assets.optionFlags;
    for (const ScriptDesc& s : manifest.scripts)
        if (s.codeRow >= manifest.codeRows)
            return host::Error("script " + s.name + " names a code row that does not exist");
    for (int32_t row : manifest.globalScripts)
        if (row >= manifest.codeRows) return host::Error("a global script names a code row that does not exist");
    game.scripts = manifest.scripts;
    game.globalScripts = manifest.globalScripts;
    game.objects = TRY(describe_objects(manifest));

    int32_t nextLayerId = 1;
    int32_t nextInstanceId = FIRST_INSTANCE_ID;
    for (const AssetRoom& asset : assets.rooms)
        game.rooms.push_back(TRY(describe_room(asset, assets, game.objects, nextLayerId, nextInstanceId, notes)));
    game.lastObjectId = nextInstanceId - 1;
    game.extensions.push_back(native_support_package());
    return game;
}

}  // namespace mkdatawin
