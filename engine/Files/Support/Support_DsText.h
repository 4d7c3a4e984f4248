#pragma once
// Containers as text: upper-case hexadecimal of a little-endian byte stream
// (version word, counters, then self-describing values). Readers accept the
// three generations of each kind and, except for maps, the legacy value form
// (kind word, real and string always present); maps also read the old
// plain-text form "F:K:V,...". Owned children are written as plain numbers.

#include "engine/Files/Code/Code_Value.h"

class CDS_Map;
class CDS_List;
class CDS_Grid;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// Version words: kind x 100 + generation (1..3); writers use generation 3.
enum DsTextVersion : int32_t {
    DS_TEXT_STACK = 103,
    DS_TEXT_QUEUE = 203,
    DS_TEXT_LIST = 303,
    DS_TEXT_MAP = 403,
    DS_TEXT_PRIORITY = 503,
    DS_TEXT_GRID = 603,
};

// Each writer makes out (released first) a new string.
void DsListWriteText(const CDS_List& list, RValue* out);
void DsMapWriteText(const CDS_Map& map, RValue* out);
void DsStackWriteText(const CDS_Stack& stack, RValue* out);
void DsQueueWriteText(const CDS_Queue& queue, RValue* out);
void DsPriorityWriteText(const CDS_Priority& priority, RValue* out);
void DsGridWriteText(const CDS_Grid& grid, RValue* out);

// False, with the container untouched, when the version word does not
// belong to the kind. The map reader clears the map first whatever follows.
bool DsListReadText(CDS_List& list, const char* text, bool legacy);
bool DsMapReadText(CDS_Map& map, const char* text);
bool DsStackReadText(CDS_Stack& stack, const char* text, bool legacy);
bool DsQueueReadText(CDS_Queue& queue, const char* text, bool legacy);
bool DsPriorityReadText(CDS_Priority& priority, const char* text, bool legacy);
bool DsGridReadText(CDS_Grid& grid, const char* text, bool legacy);
