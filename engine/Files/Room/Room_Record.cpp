#include "engine/Files/Room/Room_Record.h"

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>

bool (*g_BackgroundSizeLookup)(int32_t index, int32_t* width, int32_t* height) = nullptr;

// [SECTION] Layer list

void RoomLayerList::Reindex() {
    m_map.Clear();
    for (size_t i = 0; i < m_layers.size(); ++i) m_map.Insert(m_layers[i].id, static_cast<int32_t>(i));
    m_instanceElements.Clear();
    for (const CLayer& layer : m_layers)
        for (int32_t id : layer.instanceIds) m_instanceElements.Insert(id, layer.id);
}

void RoomLayerList::Add(CLayer layer) {
    m_layers.push_back(std::move(layer));
    m_map.Insert(m_layers.back().id, static_cast<int32_t>(m_layers.size()) - 1);
    for (int32_t id : m_layers.back().instanceIds) m_instanceElements.Insert(id, m_layers.back().id);
}

bool RoomLayerList::Remove(int32_t id) {
    const int32_t* at = m_map.Find(id);
    if (at == nullptr) return false;
    m_layers.erase(m_layers.begin() + *at);
    Reindex();
    return true;
}

void RoomLayerList::Clear() {
    m_layers.clear();
    m_map.Clear();
    m_instanceElements.Clear();
}

void RoomLayerList::AddInstanceElement(CLayer& layer, int32_t instanceId) {
    IdListAddUnique(layer.instanceIds, instanceId);
    m_instanceElements.Insert(instanceId, layer.id);
}

void RoomLayerList::RemoveInstanceElement(int32_t instanceId) {
    const int32_t* layerId = m_instanceElements.Find(instanceId);
    if (layerId == nullptr) return;
    if (CLayer* layer = Find(*layerId)) IdListRemoveSwap(layer->instanceIds, instanceId);
    m_instanceElements.Remove(instanceId);
}

int32_t RoomLayerList::ElementLayerId(int32_t instanceId) const {
    auto& map = const_cast<RobinHoodMap<int32_t, int32_t, RoomKeyTraits>&>(m_instanceElements);
    const int32_t* layerId = map.Find(instanceId);
    return layerId != nullptr ? *layerId : -1;
}

CLayer* RoomLayerList::Find(int32_t id) {
    const int32_t* at = m_map.Find(id);
    return at != nullptr ? &m_layers[static_cast<size_t>(*at)] : nullptr;
}

CLayer* RoomLayerList::FindByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (CLayer& layer : m_layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

// [SECTION] Id lists

void IdListAddUnique(std::vector<int32_t>& list, int32_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void IdListRemoveSwap(std::vector<int32_t>& list, int32_t id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// [SECTION] Loading

void LoadBackgroundsAndViews(const RoomEntryRecord& record, std::array<RoomBackground, ROOM_BACKGROUND_COUNT>& backgrounds,
                             std::array<RoomView, ROOM_VIEW_COUNT>& views, int32_t roomWidth, int32_t roomHeight) {
    const size_t backgroundCount = std::min(record.backgrounds.size(), backgrounds.size());
    for (size_t i = 0; i < backgroundCount; ++i) {
        const auto& w = record.backgrounds[i];
        RoomBackground& b = backgrounds[i];
        b = RoomBackground{};
        b.visible = w[0] != 0;
        b.foreground = w[1] != 0;
        b.index = w[2];
        b.x = static_cast<float>(w[3]);
        b.y = static_cast<float>(w[4]);
        b.htiled = w[5] != 0;
        b.vtiled = w[6] != 0;
        b.hspeed = static_cast<float>(w[7]);
        b.vspeed = static_cast<float>(w[8]);
        int32_t bw = 0, bh = 0;
        if (w[9] != 0 && g_BackgroundSizeLookup != nullptr && g_BackgroundSizeLookup(b.index, &bw, &bh)) {
            if (bw > 0) b.xscale = static_cast<float>(roomWidth) / static_cast<float>(bw);
            if (bh > 0) b.yscale = static_cast<float>(roomHeight) / static_cast<float>(bh);
        }
    }
    const size_t viewCount = std::min(record.views.size(), views.size());
    for (size_t i = 0; i < viewCount; ++i) {
        const auto& w = record.views[i];
        RoomView& v = views[i];
        v.visible = w[0] != 0;
        v.xview = static_cast<float>(w[1]);
        v.yview = static_cast<float>(w[2]);
        v.wview = static_cast<float>(w[3]);
        v.hview = static_cast<float>(w[4]);
        v.xport = w[5];
        v.yport = w[6];
        v.wport = w[7];
        v.hport = w[8];
        v.angle = 0;
        v.hborder = w[9];
        v.vborder = w[10];
        v.hspeed = w[11];
        v.vspeed = w[12];
        v.object = w[13];
    }
}

RoomTile TileFromEntry(const std::array<uint32_t, 12>& w) {
    RoomTile t;
    t.x = static_cast<float>(static_cast<int32_t>(w[0]));
    t.y = static_cast<float>(static_cast<int32_t>(w[1]));
    t.background = static_cast<int32_t>(w[2]);
    t.left = static_cast<int32_t>(w[3]);
    t.top = static_cast<int32_t>(w[4]);
    t.width = static_cast<int32_t>(w[5]);
    t.height = static_cast<int32_t>(w[6]);
    t.depth = static_cast<float>(static_cast<int32_t>(w[7]));
    t.id = static_cast<int32_t>(w[8]);
    t.xscale = std::bit_cast<float>(w[9]);
    t.yscale = std::bit_cast<float>(w[10]);
    t.blend = static_cast<int32_t>(w[11] & 0xFFFFFFu);
    t.alpha = static_cast<float>(w[11] >> 24) / 255.0f;
    t.visible = true;
    return t;
}

void LoadLayers(const RoomEntryRecord& record, RoomLayerList& layers) {
    layers.Clear();
    for (const RoomLayerRecord& r : record.layers) {
        CLayer layer;
        layer.id = r.id;
        layer.name = r.name != nullptr ? r.name : "";
        layer.type = r.type;
        layer.depth = static_cast<float>(r.depth);
        layer.x = r.x;
        layer.y = r.y;
        layer.hspeed = r.hspeed;
        layer.vspeed = r.vspeed;
        layer.visible = r.visible;
        layer.effectEnabled = r.effectEnabled;
        layer.effectType = r.effectType != nullptr ? r.effectType : "";
        layer.instanceIds = r.instanceIds;
        layers.Add(std::move(layer));
    }
}
