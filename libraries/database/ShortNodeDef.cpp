#include "libraries/database/ShortNodeDef.h"

#include <cstddef>
#include <cstring>

bool ShortNodeDefToNodeDef(const sShortNodeDef& r, sNodeDef* d)
{
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    d->attribute0 = 1;
    d->id = r.id;
    d->number = r.number;
    d->prn = r.prn;
    // Names have always been read up to 60 characters from their offset, on
    // over the fields behind them when unterminated; that read ends exactly at
    // the end of the record.
    static_assert(sizeof(sShortNodeDef) - offsetof(sShortNodeDef, name) == 60);
    const char* name = reinterpret_cast<const char*>(&r) + offsetof(sShortNodeDef, name);
    std::memcpy(d->name, name, strnlen(name, 60));
    d->type = r.type != 0 ? r.type : 2;
    d->objectId = r.objectId != 0 ? r.objectId : -2;
    d->referenceIndex = r.referenceIndex;
    d->coordinateKind = r.coordinateKind;
    d->unitCode = r.unitCode;
    d->x = r.x;
    d->y = r.y;
    d->z = r.z;
    return true;
}
