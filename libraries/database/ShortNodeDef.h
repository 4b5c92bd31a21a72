#pragma once
// The short node definition (72 bytes) that older files and peers still carry,
// and its conversion into the full node definition.
#include <cstddef>
#include <cstdint>

#include "libraries/database/DefRecords.h"

#pragma pack(push, 4)
struct sShortNodeDef
{
    int32_t id;
    int32_t number;
    int32_t prn;
    char name[22];
    uint8_t unitCode;       // height kind
    uint8_t coordinateKind; // 0 geographic, 1 grid, 2 geocentric, 9 base grid
    int32_t type;           // node kind; 0 means a fixed node
    int32_t objectId;       // 0 means none
    int32_t referenceIndex; // datum selector
    double x;
    double y;
    double z;
};
#pragma pack(pop)
static_assert(sizeof(sShortNodeDef) == 72);
static_assert(offsetof(sShortNodeDef, name) == 12);
static_assert(offsetof(sShortNodeDef, unitCode) == 34);
static_assert(offsetof(sShortNodeDef, coordinateKind) == 35);
static_assert(offsetof(sShortNodeDef, type) == 36);
static_assert(offsetof(sShortNodeDef, objectId) == 40);
static_assert(offsetof(sShortNodeDef, referenceIndex) == 44);
static_assert(offsetof(sShortNodeDef, x) == 48);
static_assert(offsetof(sShortNodeDef, z) == 64);

// Zeroes node and fills it from the short form: a node kind of 0 becomes a
// fixed node (2) and an object id of 0 becomes "none" (-2). The name is read
// as stored files always were: up to 60 characters from its offset. Always true.
bool ShortNodeDefToNodeDef(const sShortNodeDef& source, sNodeDef* node);
