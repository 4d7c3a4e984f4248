#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Room/Room_Room.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

RoomEntryRecord full_record() {
    RoomEntryRecord r;
    r.exists = true;
    r.name = "rm_one";
    r.caption = "One";
    r.width = 800;
    r.height = 600;
    r.speed = 60;
    r.colour = 0x102030;
    r.showColour = false;
    r.flags = 1u | 4u;  // views on, keep the display buffer
    r.level = 2;
    r.backgrounds.push_back({1, 1, 3, 10, 20, 0, 1, 2, -3, 0});
    r.views.push_back({1, 5, 6, 320, 240, 0, 0, 800, 600, 40, 50, 4, 5, 7});
    r.views.push_back({0, 0, 0, 100, 100, 10, 20, 100, 100, 32, 32, -1, -1, -1});
    r.tiles.push_back({1, 2, 4, 0, 0, 16, 16, static_cast<uint32_t>(-5), 9, std::bit_cast<uint32_t>(2.0f),
                       std::bit_cast<uint32_t>(1.0f), 0x80FF0000u});
    RoomLayerRecord layer;
    layer.name = "Alerts";
    layer.id = 7;
    layer.type = LAYER_TYPE_INSTANCES;
    layer.depth = -100;
    layer.visible = true;
    layer.instanceIds = {100001};
    r.layers.push_back(layer);
    return r;
}

}  // namespace

TEST(RoomRecord, LoadsSettingsViewsBackgroundsTilesAndLayers) {
    CRoom room;
    room.LoadFromRecord(full_record());
    EXPECT_EQ(room.width, 800);
    EXPECT_EQ(room.colour, 0x102030u);
    EXPECT_FALSE(room.showColour);
    EXPECT_TRUE(room.viewsEnabled);
    EXPECT_FALSE(room.clearViewBackground);
    EXPECT_FALSE(room.clearDisplayBuffer);

    const RoomView& v = room.views[0];
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.xview, 5.0f);
    EXPECT_EQ(v.yview, 6.0f);
    EXPECT_EQ(v.wview, 320.0f);
    EXPECT_EQ(v.hview, 240.0f);
    EXPECT_EQ(v.wport, 800);
    EXPECT_EQ(v.hport, 600);
    EXPECT_EQ(v.hborder, 40);
    EXPECT_EQ(v.vborder, 50);
    EXPECT_EQ(v.hspeed, 4);
    EXPECT_EQ(v.vspeed, 5);
    EXPECT_EQ(v.object, 7);
    EXPECT_EQ(v.surfaceId, -1);
    EXPECT_EQ(room.views[1].xport, 10);
    EXPECT_EQ(room.views[1].yport, 20);
    // Views without an entry keep the empty room's values.
    EXPECT_FALSE(room.views[2].visible);
    EXPECT_EQ(room.views[2].wview, 640.0f);
    EXPECT_EQ(room.views[2].hborder, 32);

    const RoomBackground& b = room.backgrounds[0];
    EXPECT_TRUE(b.visible && b.foreground);
    EXPECT_EQ(b.index, 3);
    EXPECT_FALSE(b.htiled);
    EXPECT_EQ(b.vspeed, -3.0f);
    EXPECT_EQ(b.blend, 0xFFFFFF);
    EXPECT_EQ(room.backgrounds[1].index, -1);

    // The template keeps tile entries; tiles are made for working copies.
    EXPECT_TRUE(room.tiles.empty());
    room.CreateTilesFromEntries();
    ASSERT_EQ(room.tiles.size(), 1u);
    EXPECT_EQ(room.tiles[0].depth, -5.0f);
    EXPECT_EQ(room.tiles[0].xscale, 2.0f);
    EXPECT_EQ(room.tiles[0].blend, 0xFF0000);
    EXPECT_NEAR(room.tiles[0].alpha, 128.0f / 255.0f, 1e-6);

    const CLayer* layer = room.layers.Find(7);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name, "Alerts");
    EXPECT_EQ(layer->depth, -100.0f);
    EXPECT_EQ(room.layers.FindByName("Alerts"), room.layers.Find(7));
    EXPECT_EQ(room.layers.Find(8), nullptr);

    // A copy has its own layer map.
    CRoom copy = room;
    copy.layers.Remove(7);
    EXPECT_EQ(copy.layers.Find(7), nullptr);
    EXPECT_NE(room.layers.Find(7), nullptr);
}

TEST(RoomRecord, LevelOneReadsNoLayersAndClearRestoresDefaults) {
    RoomEntryRecord r = full_record();
    r.level = 1;
    CRoom room;
    room.LoadFromRecord(r);
    EXPECT_EQ(room.layers.Count(), 0);

    room.views[0].surfaceId = 4;
    room.Clear();
    EXPECT_EQ(room.width, 640);
    EXPECT_EQ(room.height, 480);
    EXPECT_EQ(room.colour, 0xC0C0C0u);
    EXPECT_TRUE(room.showColour);
    EXPECT_FALSE(room.viewsEnabled);
    EXPECT_FALSE(room.views[0].visible);
    EXPECT_EQ(room.views[0].object, -1);
    EXPECT_EQ(room.views[0].surfaceId, 4);  // the surface outlives a clear
    EXPECT_EQ(room.backgrounds[0].index, -1);
    EXPECT_EQ(room.lastTileIndex, -1);
}

TEST(RoomRecord, TilesSortStablyDeepestFirst) {
    struct Case {
        std::vector<float> depths;
        std::vector<int32_t> idsAfter;
    };
    const Case cases[] = {
        {{5, 3, 1}, {0, 1, 2}},
        {{1, 3, 3, 2}, {1, 2, 3, 0}},
        {{0, 0, 0}, {0, 1, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depths.size() << " tiles");
        CRoom room;
        for (size_t i = 0; i < c.depths.size(); ++i) {
            RoomTile t;
            t.depth = c.depths[i];
            t.id = static_cast<int32_t>(i);
            room.tiles.push_back(t);
        }
        room.SortTilesByDepth();
        std::vector<int32_t> ids;
        for (const RoomTile& t : room.tiles) ids.push_back(t.id);
        EXPECT_EQ(ids, c.idsAfter);
    }
}

TEST(RoomRecord, EffectLayerAndSequenceIdLists) {
    CRoom room;
    room.RoomAddFXLayer(1);
    room.RoomAddFXLayer(2);
    room.RoomAddFXLayer(1);
    room.RoomAddFXLayer(3);
    EXPECT_EQ(room.effectLayerIds, (std::vector<int32_t>{1, 2, 3}));
    room.RoomRemoveFXLayer(1);
    EXPECT_EQ(room.effectLayerIds, (std::vector<int32_t>{3, 2}));
    room.RoomRemoveFXLayer(9);
    EXPECT_EQ(room.effectLayerIds.size(), 2u);
    room.RoomClearFXLayers();
    EXPECT_TRUE(room.effectLayerIds.empty());

    room.RoomAddSequenceElement(4);
    room.RoomAddSequenceElement(4);
    room.RoomAddSequenceElement(5);
    room.RoomRemoveSequenceElement(4);
    EXPECT_EQ(room.sequenceElementIds, (std::vector<int32_t>{5, 4}));
}

TEST(RoomRecord, BackgroundsScrollByTheirSpeed) {
    CRoom room;
    room.backgrounds[2].hspeed = 1.5f;
    room.backgrounds[2].vspeed = -2.0f;
    room.ScrollBackgrounds();
    room.ScrollBackgrounds();
    EXPECT_EQ(room.backgrounds[2].x, 3.0f);
    EXPECT_EQ(room.backgrounds[2].y, -4.0f);
    EXPECT_EQ(room.backgrounds[0].x, 0.0f);
}

namespace {

TEST(RoomRecord, InstanceElementMapFollowsLayersThroughCopiesAndRemovals) {
    RoomLayerList layers;
    CLayer a;
    a.id = 3;
    a.instanceIds = {100001, 100002};
    layers.Add(a);
    CLayer b;
    b.id = 4;
    layers.Add(b);
    layers.AddInstanceElement(*layers.Find(4), 100003);
    RoomLayerList copy = layers;
    layers.RemoveInstanceElement(100001);
    layers.RemoveInstanceElement(555);  // not held: nothing happens
    struct Case {
        int32_t instanceId, inOriginal, inCopy;
    };
    for (const Case& c : {Case{100001, -1, 3}, Case{100002, 3, 3}, Case{100003, 4, 4}, Case{555, -1, -1}}) {
        SCOPED_TRACE(c.instanceId);
        EXPECT_EQ(layers.ElementLayerId(c.instanceId), c.inOriginal);
        EXPECT_EQ(copy.ElementLayerId(c.instanceId), c.inCopy);
    }
    EXPECT_EQ(layers.Find(3)->instanceIds, std::vector<int32_t>{100002});
    EXPECT_TRUE(layers.Remove(4));
    EXPECT_EQ(layers.ElementLayerId(100003), -1) << "a removed layer takes its elements along";
}

}  // namespace
