// Any bytes as one of the record layouts the geo transform reads positions
// from, and as the header records the node builders read: the first byte picks
// the layout, the rest are the record (cut short or zero-filled to its size).
// A record gives the empty coordinate or a valid one of its kind; a node
// built from it carries a terminated name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrToDefs.h"
#include "libraries/database/ShortNodeDef.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/ipc/ModuleResultRecords.h"

namespace
{
class Transform : public CGeoTransformBase
{
public:
    void on_initialised() override {}
};

// ED50 / UTM 31N with WGS 84 beside it.
Transform& Survey()
{
    static Transform* t = [] {
        auto* made = new Transform;
        CHdrList list;
        db_test::ed50_utm31_unshifted().add_to(list);
        made->init(list, false);
        return made;
    }();
    return *t;
}

template <class T> T Record(const uint8_t* data, size_t size)
{
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    std::memcpy(static_cast<void*>(&r), data, size < sizeof r ? size : sizeof r);
    return r;
}

void Check(const Rux::geo2::coordinate& c)
{
    if (c.status != 0 && c.status != 0x000F)
        std::abort();
}

void CheckNode(const sNodeDef& n)
{
    if (std::memchr(n.name, 0, sizeof n.name) == nullptr)
        std::abort();
}

sHdrEntry Entry(const uint8_t* data, size_t size)
{
    sHdrEntry e;
    e.Size = uint32_t(size);
    e.pData.reset(new BYTE[size ? size : 1]);
    std::memcpy(e.pData.get(), data, size);
    return e;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Transform& t = Survey();
    const uint8_t pick = data[0] % 9;
    ++data;
    --size;
    switch (pick)
    {
    case 0: {
        auto r = Record<sHdrFixedNodeRecord>(data, size);
        Check(t.ToCoordinate(r));
        t.TransformRecord(r, -2, 0x8212);
        t.UpdateFixedNodePosition(r);
        break;
    }
    case 1: Check(t.ToCoordinate(Record<sHdrDgpsSourceRecord>(data, size))); break;
    case 2: {
        const auto r = Record<sNodeDef>(data, size);
        Check(t.ToCoordinate(r));
        t.TransformRecord(r, 0, 0x802C);
        break;
    }
    case 3: {
        const auto r = Record<sShortNodeDef>(data, size);
        Check(t.ToCoordinate(r));
        sNodeDef n;
        ShortNodeDefToNodeDef(r, &n);
        CheckNode(n);
        break;
    }
    case 4: {
        const auto h = Record<sPositionHeader>(data, size);
        auto v =
            Record<sPositionValues>(size > sizeof h ? data + sizeof h : data, size > sizeof h ? size - sizeof h : 0);
        Check(t.ToCoordinate(h, v));
        t.TransformPositionInPlace(h, v, 0, 0x802C);
        break;
    }
    case 5: Check(t.ToCoordinate(Record<sGridPositionRecord>(data, size))); break;
    case 6: Check(t.ToCoordinate(Record<sCartesianPositionRecord>(data, size))); break;
    case 7: {
        const auto r = Record<Rux::Results::sNodeResult>(data, size);
        Check(t.ToCoordinate(r));
        t.TransformRecord(r, -2, 0x8212);
        break;
    }
    case 8: {
        // The node builders over a header record of any length.
        const sHdrEntry e = Entry(data, size);
        sNodeDef n;
        MakeNodeFromWaypoint(e, &n);
        CheckNode(n);
        MakeNodeFromStation(e, &n);
        CheckNode(n);
        MakeNodeFromPolar(e, &n, size % 2 == 0);
        CheckNode(n);
        break;
    }
    }
    return 0;
}
