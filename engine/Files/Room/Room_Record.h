#pragma once
// The parts of a room record beside its instances: legacy backgrounds and
// views, legacy tiles, layers with their id map, and the small id lists.

#include "engine/Files/Code/Code_RobinHood.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RoomEntryRecord;

constexpr int32_t ROOM_BACKGROUND_COUNT = 8;
constexpr int32_t ROOM_VIEW_COUNT = 8;

struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = true, vtiled = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1.0f, yscale = 1.0f;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

struct RoomView {
    bool visible = false;
    float xview = 0, yview = 0;
    float wview = 640, hview = 480;
    int32_t xport = 0, yport = 0;
    int32_t wport = 640, hport = 480;
    float angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
    int32_t surfaceId = -1;
    int32_t camera = -1;
};

struct RoomTile {
    float x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1.0f, yscale = 1.0f;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    bool visible = true;
};

// A room layer as far as rooms need it: identity, place, motion and the
// instances on it.
struct CLayer {
    int32_t id = 0;
    std::string name;
    int32_t type = 0;
    float depth = 0;
    float x = 0, y = 0, hspeed = 0, vspeed = 0;
    bool visible = true;
    bool effectEnabled = false;
    bool runtime = false;  // made while the game runs, not by the room data
    std::string effectType;
    // Instances on the layer, by id.
    std::vector<int32_t> instanceIds;
};

// Keys of the room maps: (k x 0x1E3779B1 + 1) in 32 bits, top bit cleared.
struct RoomKeyTraits {
    static int32_t Hash(int32_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key) * 0x1E3779B1u + 1u); }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

// Layer id to position in the layer list; rebuilt whenever the list changes
// shape, so copies of a room get a map of their own.
class RoomLayerList {
public:
    static constexpr int32_t FIRST_CAPACITY = 128;
    RoomLayerList() : m_map(FIRST_CAPACITY), m_instanceElements(FIRST_CAPACITY) {}
    RoomLayerList(const RoomLayerList& other)
        : m_layers(other.m_layers), m_map(FIRST_CAPACITY), m_instanceElements(FIRST_CAPACITY) {
        Reindex();
    }
    RoomLayerList& operator=(const RoomLayerList& other) {
        if (this != &other) {
            m_layers = other.m_layers;
            Reindex();
        }
        return *this;
    }

    void Add(CLayer layer);
    bool Remove(int32_t id);
    void Clear();
    CLayer* Find(int32_t id);
    const CLayer* Find(int32_t id) const { return const_cast<RoomLayerList*>(this)->Find(id); }
    CLayer* FindByName(const char* name);
    int32_t Count() const { return static_cast<int32_t>(m_layers.size()); }
    std::vector<CLayer>& Layers() { return m_layers; }
    const std::vector<CLayer>& Layers() const { return m_layers; }
    const RobinHoodMap<int32_t, int32_t, RoomKeyTraits>& Map() const { return m_map; }
    // The instance's element on the layer, and the map from instance id to
    // the layer holding it.
    void AddInstanceElement(CLayer& layer, int32_t instanceId);
    void RemoveInstanceElement(int32_t instanceId);
    // The id of the layer holding the instance, -1 none.
    int32_t ElementLayerId(int32_t instanceId) const;

private:
    void Reindex();
    std::vector<CLayer> m_layers;
    RobinHoodMap<int32_t, int32_t, RoomKeyTraits> m_map;
    RobinHoodMap<int32_t, int32_t, RoomKeyTraits> m_instanceElements;
};

// Appends unless present / removes the first equal entry by swapping the
// last one into its place.
void IdListAddUnique(std::vector<int32_t>& list, int32_t id);
void IdListRemoveSwap(std::vector<int32_t>& list, int32_t id);

// Fields taken from the room's game-data entry.
void LoadBackgroundsAndViews(const RoomEntryRecord& record, std::array<RoomBackground, ROOM_BACKGROUND_COUNT>& backgrounds,
                             std::array<RoomView, ROOM_VIEW_COUNT>& views, int32_t roomWidth, int32_t roomHeight);
RoomTile TileFromEntry(const std::array<uint32_t, 12>& words);
void LoadLayers(const RoomEntryRecord& record, RoomLayerList& layers);
// Background resource size for stretched backgrounds; false when missing.
extern bool (*g_BackgroundSizeLookup)(int32_t index, int32_t* width, int32_t* height);
