#pragma once
// Instance and room commands: the order of PreCreate, Create, Destroy and
// Clean Up around creation, destruction and object changes, and room change
// requests that the frame loop carries out at the end of the frame.

#include <cstdint>
#include <vector>

class CInstance;
class ZBObjectBase;

constexpr uint32_t INSTANCE_FLAG_CREATED = 1u << 2;
constexpr uint32_t INSTANCE_FLAG_DESTROY_STARTED = 1u << 7;

// The stamp every phase takes; instances made later in the phase skip it.
uint64_t GetEventStamp();
uint64_t TakeEventStamp();

// Null (after the runtime error) for a missing object, null without a room.
// The variables struct's members are set on the instance between its
// PreCreate and Create events.
// TODO(objects): the creator struct is not recorded yet.
CInstance* CreateInstance(int32_t objectIndex, float x, float y, float depth, ZBObjectBase* creator,
                          ZBObjectBase* variables);
// On the layer of that id ("Specified layer does not exist" on the debug
// console and null when there is none) or of that name (a runtime error).
CInstance* CreateInstanceOnLayerId(int32_t objectIndex, float x, float y, int32_t layerId, ZBObjectBase* creator,
                                   ZBObjectBase* variables);
CInstance* CreateInstanceOnLayerName(int32_t objectIndex, float x, float y, const char* layerName,
                                     ZBObjectBase* creator, ZBObjectBase* variables);
// A copy of self with the next id, placed in the room (no layer), with
// PreCreate and Create when asked; null without a current room.
CInstance* CopyInstance(CInstance* self, bool performEvents);
// Each member of the struct becomes the instance's variable of that name; a
// method bound to the struct is bound to the instance instead, in both.
void ApplyVariablesStruct(CInstance* inst, ZBObjectBase* variables);
// Runs the game-end code, then asks for the game to end; nothing while the
// debugger holds the game paused.
void EndGame();
// Positions in the code-entry table of the game-end code, in order.
void SetGameEndCode(std::vector<int32_t> positions);
void ChangeInstanceObject(CInstance* inst, int32_t objectIndex, bool performEvents);
void GotoRoom(int32_t roomIndex);
void GotoNextRoom();
void GotoPreviousRoom();
void RestartGame();
float PositiveFmod(float a, float m);
