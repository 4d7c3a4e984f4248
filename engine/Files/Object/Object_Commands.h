#pragma once
// Instance and room commands: the order of PreCreate, Create, Destroy and
// Clean Up around creation, destruction and object changes, and room change
// requests that the frame loop carries out at the end of the frame.

#include <cstdint>

class CInstance;
class ZBObjectBase;

constexpr uint32_t INSTANCE_FLAG_CREATED = 1u << 2;
constexpr uint32_t INSTANCE_FLAG_DESTROY_STARTED = 1u << 7;

// The stamp every phase takes; instances made later in the phase skip it.
uint64_t GetEventStamp();
uint64_t TakeEventStamp();

// Null (after the runtime error) for a missing object, null without a room.
// TODO(objects): the variables struct is not applied yet; pass null.
CInstance* CreateInstance(int32_t objectIndex, float x, float y, float depth, ZBObjectBase* creator,
                          ZBObjectBase* variables);
// On the layer of that id ("Specified layer does not exist" on the debug
// console and null when there is none) or of that name (a runtime error).
CInstance* CreateInstanceOnLayerId(int32_t objectIndex, float x, float y, int32_t layerId, ZBObjectBase* creator,
                                   ZBObjectBase* variables);
CInstance* CreateInstanceOnLayerName(int32_t objectIndex, float x, float y, const char* layerName,
                                     ZBObjectBase* creator, ZBObjectBase* variables);
void ChangeInstanceObject(CInstance* inst, int32_t objectIndex, bool performEvents);
void GotoRoom(int32_t roomIndex);
void GotoNextRoom();
void GotoPreviousRoom();
void RestartGame();
float PositiveFmod(float a, float m);
