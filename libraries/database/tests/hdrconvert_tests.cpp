// Conversion of the header records of a survey template into node, observation
// and object definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrToDefs.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/deflist_fixture.h"
#include "libraries/database/tests/hdr_hex_fixture.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

using deftest::AddHdr;
using deftest::Bytes;
using deftest::PutAt;
using deftest::Words;
using hdrhex::FromHex;
using hdrhex::HexSpan;
using hdrhex::SparseRecord;

// No terminator is copied, so the text ends at the zero byte that follows it in the buffer. The
// text must fit, as nothing checks its length.
void PutText(Bytes& b, size_t offset, const char* text)
{
    std::memcpy(b.data() + offset, text, std::strlen(text));
}

// Copies the layout struct as it lies in memory, padding included. Tests built on this follow the
// struct wherever it moves; the tests that write their records in hex are the ones that pin the
// stored offsets.
template <class T> Bytes BytesOf(const T& record)
{
    Bytes b(sizeof record);
    std::memcpy(b.data(), &record, sizeof record);
    return b;
}

// Observation record 65: type, number, name, units, system and node numbers.
Bytes Obs65(int type, int number, const char* name, int from, int to, int system = 7, int unit = 0)
{
    // Clearing the struct first keeps the name terminated, since at most one byte less than the
    // field is copied. Longer names are cut. A record built here with no other arguments belongs
    // to system 7 and has unit code 0.
    sHdrObservationRecord r{};
    r.type = type;
    r.number = number;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.fromNode = from;
    r.toNode = to;
    r.unitCode = unit;
    r.systemId = system;
    return BytesOf(r);
}

Bytes Fixed204(int number, const char* name)
{
    sHdrFixedNodeRecord r{};
    r.number = number;
    std::strncpy(r.name, name, sizeof r.name - 1);
    return BytesOf(r);
}

Bytes Variable201(int number, const char* name, int object, float a, float b, float c)
{
    // The three offsets are stored as floats. Whether the first two are x and y or a distance and
    // a bearing depends on the summary record 24, not on this record.
    sHdrVariableNodeRecord r{};
    r.number = number;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.objectNumber = object;
    r.offsetA = a;
    r.offsetB = b;
    r.offsetZ = c;
    Bytes b201(sizeof r);
    std::memcpy(b201.data(), &r, sizeof r);
    return b201;
}

Bytes Object166(int number, const char* name)
{
    // The object number is at 40, while the word at 0 stays zero. The conversion takes the id from
    // 40, so a test that put the number at 0 would get object 0.
    Bytes b = Words({}, 80);
    PutText(b, 4, name);
    PutAt(b, 40, int32_t(number));
    return b;
}

// Holds the header records and the four definition lists one conversion works on. A test fills
// header, and systems if its records need a named system, then calls Run and looks at the lists.
struct Converted
{
    CNodeDefList nodes;
    CObsDefList obs;
    CObjDefList objects;
    CSysDefList systems;
    CHdrList header;

    // False means the header was refused and the lists were left alone. The header is passed for
    // writing too: the conversion stores the new system counter in record 159 and observation ids
    // in the records 140.
    bool Run() { return ConvertHeaderToDefinitions(&nodes, &obs, &objects, &header, &systems); }
    const sObsDef* ByName(const std::string& name) const
    {
        // The first match in list order wins, so of two observations with one name the later
        // cannot be reached this way. Null is returned when there is none, and the tests assert on
        // that before using the pointer.
        for (const sObsDef* o : obs)
            if (name == o->name)
                return o;
        return nullptr;
    }
};

TEST(HdrConvert, GpsRecordWithoutStationMakesSatellitesAndPrnObservations)
{
    Converted c;
    // Type 20 with no node on either side stands for a whole receiver, so one record becomes 32
    // observations, one for each satellite, and none is named after the record's own "GPS".
    AddHdr(c.header, 65, Obs65(20, 4, "GPS", 0, 0, 9));
    c.Run();
    ASSERT_EQ(c.nodes.GetCount(), 32);
    ASSERT_EQ(c.obs.GetCount(), 32);
    const std::string typeText = GetObservationTypeName(20, FALSE, 0).GetString();
    for (int prn = 1; prn <= 32; ++prn)
    {
        const sObsDef* o = c.obs.GetAt(prn - 1);
        char expected[80];
        // The number is padded to two places, so satellite 7 reads "PRN  7" with two spaces. The
        // expected text is cut at 60 characters, the longest name a definition is compared with
        // here.
        std::snprintf(expected, sizeof expected, "%s PRN %2d", typeText.c_str(), prn);
        EXPECT_EQ(std::string(o->name), std::string(expected).substr(0, 60));
        EXPECT_EQ(o->toNode, 50000 + prn);
        // The id joins type, system and satellite: for system 9 and satellite 1 it is 20000000 +
        // 9000 + 1 = 20009001.
        EXPECT_EQ(o->id, 20000000 + 9 * 1000 + prn);
        EXPECT_EQ(c.nodes.GetAt(prn - 1)->id, 50000 + prn);
    }
}

TEST(HdrConvert, NodesAreMappedFromTheirNumbers)
{
    Converted c;
    // Fixed nodes get 20000 plus their number and variable nodes 40000 plus theirs, so 5 and 7
    // become 20005 and 40007. Observation records give the bare number, and the conversion has to
    // find which kind of node has it.
    AddHdr(c.header, 204, Fixed204(5, "Pillar"));
    AddHdr(c.header, 201, Variable201(7, "Antenna", 1, 1.0f, 2.0f, 3.0f));
    struct Case
    {
        int from, to8, to9;
        int wantFrom, wantTo;
    };
    // The results keep two cases apart: 0 says that the record names no target, while -1 says that
    // it names a node the header does not have.
    const Case cases[] = {
        {5, 7, 0, 20005, 40007}, // both known
        {5, 0, 5, 20005, 20005}, // word 9 stands in when word 8 is below 1
        {5, 0, 0, 20005, 0},     // no target at all
        {99, 98, 0, -1, -1},     // unknown numbers
    };
    int number = 1;
    for (const Case& k : cases)
    {
        Bytes r = Obs65(1, number++, "Range", k.from, k.to8);
        // Word 9 is at byte 36. It has to be written into the bytes because Obs65 sets no such
        // field.
        PutAt(r, 36, int32_t(k.to9));
        AddHdr(c.header, 65, r);
    }
    c.Run();
    ASSERT_EQ(c.nodes.GetCount(), 2);
    EXPECT_EQ(c.nodes.GetAt(0)->id, 20005);
    EXPECT_EQ(c.nodes.GetAt(1)->id, 40007);
    EXPECT_EQ(c.nodes.GetAt(1)->objectId, 1);
    ASSERT_EQ(c.obs.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.obs.GetAt(i)->fromNode, cases[i].wantFrom);
        EXPECT_EQ(c.obs.GetAt(i)->toNode, cases[i].wantTo);
        // For type 1 the id is 1000000 plus the record's number, so the four records get 1000001
        // to 1000004.
        EXPECT_EQ(c.obs.GetAt(i)->id, 1000000 + i + 1);
        // These records have no detail record 68, so the deviation comes from a default, which
        // must be above zero.
        EXPECT_GT(c.obs.GetAt(i)->stdDev, 0.0f);
    }
}

// A node number that would give an id of another type (or overflow the id)
// refuses the whole header list, and the lists stay as they were; the edges
// of the range convert.
TEST(HdrConvert, NodeNumbersOutsideTheirTypeRefuseTheConversion)
{
    auto station = [](int number) {
        sHdrDgpsSourceRecord st{};
        st.systemId = 4;
        st.number = number;
        std::strncpy(st.name, "Shore", sizeof st.name - 1);
        return BytesOf(st);
    };
    // The table probes both ends of the number range for three node kinds. Fixed node -1 would
    // become 19999, the id of station 9999, and variable node INT32_MAX - 39999 would pass
    // INT32_MAX by one when 40000 is added.
    const struct
    {
        int recId, number;
        bool converts;
        int id;
    } cases[] = {
        {204, 0, true, 20000},
        {204, 9999, true, 29999},
        {204, 10000, false, 0},
        {204, -1, false, 0},
        {204, INT32_MAX, false, 0},
        {201, 9999, true, 49999},
        {201, INT32_MAX - 39999, false, 0},
        {201, INT32_MIN, false, 0},
        {200, 9999, true, 19999},
        {200, INT32_MAX, false, 0},
        {200, INT32_MAX - 9999, false, 0},
        {200, -20000, false, 0},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(testing::Message() << t.recId << " number " << t.number);
        Converted c;
        // A valid node in front of the doubtful one shows that a refusal is not partial: 20005
        // must not appear in the list either.
        AddHdr(c.header, 204, Fixed204(5, "Pillar"));
        AddHdr(c.header, t.recId,
               t.recId == 204   ? Fixed204(t.number, "Edge")
               : t.recId == 201 ? Variable201(t.number, "Edge", 1, 1.0f, 2.0f, 3.0f)
                                : station(t.number));
        // What an earlier open left in the lists.
        c.nodes.Adopt(CNodeDefList::NewRecord())->id = 777;
        EXPECT_EQ(c.Run(), t.converts);
        if (t.converts)
        {
            EXPECT_NE(c.nodes.FindById(t.id), nullptr);
            EXPECT_NE(c.nodes.FindById(20005), nullptr);
        }
        else
        {
            // The old node 777 being alone shows that the numbers were checked before the lists
            // were touched.
            ASSERT_EQ(c.nodes.GetCount(), 1);
            EXPECT_EQ(c.nodes.GetAt(0)->id, 777);
            EXPECT_EQ(c.obs.GetCount(), 0);
        }
    }
}

// A number the conversion computes from a record (an object's computed
// observations from its id, a companion's negated number, the next system id
// from the header's counter) that would leave 32 bits refuses the whole
// header list, the lists left as they were; the last numbers that fit convert.
// A counter at its end refuses only a header list that needs a new system:
// with the ship's derived systems already in the list none is made.
TEST(HdrConvert, ComputedNumbersOutside32BitsRefuseTheConversion)
{
    constexpr int32_t kMost = INT32_MAX, kLeast = INT32_MIN;
    // Object kMost - 10000 plus 10000 is exactly INT32_MAX, and one more leaves the range. kLeast
    // + 1 negates to INT32_MAX, while kLeast has no positive counterpart in 32 bits. Counter kMost
    // - 3 has room for just the three systems this ship needs.
    const struct
    {
        const char* what;
        int object;   // the ship's object number
        int pressure; // a pressure observation's number on the ship (0: none)
        int counter;  // the header's system counter (0: no record)
        bool converts;
        int offsetSystem = 0; // the first id of the ship's derived systems already in the list (0: none)
    } cases[] = {
        {"object at the last id that fits", kMost - 10000, 0, 0, true},
        {"object one past it", kMost - 9999, 0, 0, false},
        {"object at the top", kMost, 0, 0, false},
        {"pressure at the least number that negates", 1, kLeast + 1, 0, true},
        {"pressure at the least number", 1, kLeast, 0, false},
        {"counter one below the top", 1, 0, kMost - 3, true},
        {"counter at the top", 1, 0, kMost, false},
        {"counter at the top, no system to make", 1, 0, kMost, true, 12},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.what);
        Converted c;
        // These four records are what a ship needs to get computed observations: the object, a
        // reference point, a node at its origin and a second node away from it.
        AddHdr(c.header, 166, Object166(t.object, "Ship"));
        AddHdr(c.header, 197, Words({t.object, 0}, 104));
        AddHdr(c.header, 201, Variable201(1, "CRP", t.object, 0, 0, 0));
        AddHdr(c.header, 201, Variable201(2, "GPS", t.object, 3.0f, 4.0f, 5.0f));
        if (t.pressure != 0)
            AddHdr(c.header, 65, Obs65(91, t.pressure, "Press", 2, 0, 7, 0));
        // The counter is word 3 of record 159. Leaving the record out altogether is the case
        // counter 0 stands for.
        if (t.counter != 0)
            AddHdr(c.header, 159, Words({0, 0, 0, t.counter}, 16));
        // What an earlier open left in the lists.
        c.nodes.Adopt(CNodeDefList::NewRecord())->id = 777;
        c.objects.Adopt(CObjDefList::NewRecord())->id = 888;
        // The ship's derived systems: offsets (16), computed attitude (41)
        // and computed height (46).
        if (t.offsetSystem != 0)
            for (int type : {16, 41, 46})
            {
                sSysDef* derived = c.systems.Adopt(CSysDefList::NewRecord());
                // Adopt has already counted the new entry, hence the - 1: the three systems get
                // 12, 13 and 14.
                derived->id = t.offsetSystem + c.systems.GetCount() - 1;
                derived->type = type;
                // The object's number as first key is what ties a derived system to its ship. With
                // another key the conversion would not find it and would want a new system id.
                derived->headerKey1 = t.object;
            }
        EXPECT_EQ(c.Run(), t.converts);
        if (t.converts)
        {
            const sObsDef* cog = c.ByName("COG Ship");
            ASSERT_NE(cog, nullptr);
            // The sum is taken in 64 bits so that the test's own arithmetic cannot overflow for
            // the largest object number.
            EXPECT_EQ(cog->number, -(int64_t(t.object) + 10000));
            if (t.pressure != 0)
            {
                const sObsDef* draft = c.ByName("Draft Press");
                ASSERT_NE(draft, nullptr);
                EXPECT_EQ(draft->number, -int64_t(t.pressure));
            }
            if (t.counter != 0)
            {
                const sSysDef* offsets = c.systems.FindOffsetSystem(t.object);
                ASSERT_NE(offsets, nullptr);
                // A system already in the list keeps its id, 12 here. A new one takes the counter
                // plus one.
                EXPECT_EQ(offsets->id, t.offsetSystem != 0 ? t.offsetSystem : t.counter + 1);
                if (t.offsetSystem != 0)
                {
                    EXPECT_EQ(c.systems.GetCount(), 3) << "no system was made";
                }
            }
        }
        else
        {
            ASSERT_EQ(c.nodes.GetCount(), 1);
            EXPECT_EQ(c.nodes.GetAt(0)->id, 777);
            ASSERT_EQ(c.objects.GetCount(), 1);
            EXPECT_EQ(c.objects.GetAt(0)->id, 888);
            EXPECT_EQ(c.obs.GetCount(), 0);
            // The refused cases start without systems, so a count of 0 shows that no derived
            // system was left behind.
            EXPECT_EQ(c.systems.GetCount(), 0);
        }
    }
}

TEST(HdrConvert, PolarVariableNodeWhenSummarySaysSo)
{
    Converted c;
    AddHdr(c.header, 24, BytesOf(sHdrSummaryRecord{})); // offsets polar
    // The first offset is a distance and the second a bearing in degrees from the y axis: 10 at 90
    // degrees gives x = 10 * sin 90 = 10 and y = 10 * cos 90 = 0. The third offset is the height
    // in either form.
    AddHdr(c.header, 201, Variable201(3, "Polar", 1, 10.0f, 90.0f, 1.5f));
    c.Run();
    ASSERT_EQ(c.nodes.GetCount(), 1);
    EXPECT_NEAR(c.nodes.GetAt(0)->x, 10.0, 1e-9);
    // The cosine of 90 degrees does not come out as an exact zero in floating point, so y needs a
    // tolerance.
    EXPECT_NEAR(c.nodes.GetAt(0)->y, 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(c.nodes.GetAt(0)->z, 1.5);
}

TEST(HdrConvert, CorrectionRecordModes)
{
    struct Case
    {
        int mode;
        double v16;
        double wantP, wantQ, wantQuadratic;
    };
    // In mode 0 the record gives the lane width and the conversion works out the lanes; in mode 1
    // it is the other way round. With range 300 and scale 2, width 50 goes with 3 lanes in both
    // directions. In mode 2 the same field is a quadratic term and no lanes are made.
    const Case cases[] = {
        {0, 50.0, 50.0, 3.0, 0.0},
        {0, 0.0, 0.0, 0.0, 0.0}, // no lane width: no division by zero
        {1, 3.0, 50.0, 3.0, 0.0},
        {2, 0.25, 0.0, 0.0, 0.25},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.mode);
        Converted c;
        AddHdr(c.header, 65, Obs65(1, 3, "Range", 0, 0, 7, 2));
        sHdrObservationDetailRecord r68{};
        // The detail record finds its observation by number, so this 3 has to match the number of
        // the record 65 above.
        r68.number = 3;
        r68.range = 300.0;
        r68.mode = k.mode;
        r68.laneValue = k.v16;
        r68.stdDev = 0.5f;
        r68.scale = 2.0;
        r68.correction1 = 0.75;
        r68.correction2 = 1.25;
        r68.referenceCode = 6;
        AddHdr(c.header, 68, BytesOf(r68));
        c.Run();
        ASSERT_EQ(c.obs.GetCount(), 1);
        const sObsDef* o = c.obs.GetHead();
        EXPECT_DOUBLE_EQ(o->valueR, 300.0);
        EXPECT_DOUBLE_EQ(o->valueP, k.wantP);
        EXPECT_DOUBLE_EQ(o->valueQ, k.wantQ);
        EXPECT_DOUBLE_EQ(o->quadratic, k.wantQuadratic);
        EXPECT_DOUBLE_EQ(o->scaleFactor, 2.0);
        EXPECT_DOUBLE_EQ(o->correction1, 0.75);
        EXPECT_DOUBLE_EQ(o->correction2, 1.25);
        EXPECT_FLOAT_EQ(o->stdDev, 0.5f);
        EXPECT_EQ(o->referenceCode, 6);
    }
}

TEST(HdrConvert, NodeCorrectionsAddToCorrectionTwo)
{
    Converted c;
    AddHdr(c.header, 204, Fixed204(5, "A"));
    AddHdr(c.header, 65, Obs65(1, 3, "Range", 5, 0, 7, 2));
    sHdrObservationDetailRecord r68{};
    r68.number = 3;
    AddHdr(c.header, 68, BytesOf(r68));
    sHdrNodeCorrectionRecord other{};
    other.nodeNumber = 5;
    // The correction applies where both the node and the system match. Node 5 is right here but
    // system 8 is not the observation's 7, and taking it by mistake would show as 10 or 10.125 in
    // the sum.
    other.systemId = 8; // another system: ignored
    other.correction = 10.0;
    AddHdr(c.header, 70, BytesOf(other));
    sHdrNodeCorrectionRecord mine = other;
    mine.systemId = 7;
    mine.correction = 0.125;
    AddHdr(c.header, 70, BytesOf(mine));
    c.Run();
    ASSERT_EQ(c.obs.GetCount(), 1);
    EXPECT_DOUBLE_EQ(c.obs.GetHead()->correction2, 0.125);
}

TEST(HdrConvert, MagneticVariationOnlyForMagneticBearings)
{
    Converted c;
    Bytes geo = Words({}, 64);
    // The variation is a float at byte 56 of record 12. It ends up as the first correction of type
    // 10, while type 11 keeps 0.
    PutAt(geo, 56, 2.5f);
    AddHdr(c.header, 12, geo);
    AddHdr(c.header, 65, Obs65(10, 1, "Magnetic", 0, 0));
    AddHdr(c.header, 65, Obs65(11, 2, "True", 0, 0));
    c.Run();
    ASSERT_NE(c.ByName("Magnetic"), nullptr);
    ASSERT_NE(c.ByName("True"), nullptr);
    EXPECT_DOUBLE_EQ(c.ByName("Magnetic")->correction1, 2.5);
    EXPECT_DOUBLE_EQ(c.ByName("True")->correction1, 0.0);
}

TEST(HdrConvert, NewestPositionRecordsWin)
{
    Converted c;
    // The system has to be in the list before the run, as position records find it by its three
    // keys and take the observation names from it.
    auto gnss = CSysDefList::NewRecord();
    gnss->id = 12;
    gnss->type = 12;
    gnss->headerKey1 = 1;
    gnss->headerKey2 = 2;
    gnss->headerKey3 = 3;
    std::strcpy(gnss->name, "Rx");
    c.systems.Adopt(std::move(gnss));
    // All three records describe one receiver. Record 258 holds the keys in words 2 to 4, the
    // other two in words 0 to 2. Three observations instead of nine show that one record was used
    // and the rest skipped.
    AddHdr(c.header, 258, Words({0, 0, 1, 2, 3, 0, 0, 0, 0}, 712));
    AddHdr(c.header, 205, Words({1, 2, 3}, 664));
    AddHdr(c.header, 73, Words({1, 2, 3}, 72));
    c.Run();
    ASSERT_EQ(c.obs.GetCount(), 3);
    EXPECT_NE(c.ByName("Latitude Rx"), nullptr);
    EXPECT_NE(c.ByName("Longitude Rx"), nullptr);
    ASSERT_NE(c.ByName("Height Rx"), nullptr);
    EXPECT_EQ(c.ByName("Latitude Rx")->id, 30000000 + 12 * 10);
    // The record has no label text, so the third key stands in for it.
    EXPECT_EQ(std::string(c.ByName("Height Rx")->label1), "3");
}

TEST(HdrConvert, StationMakesNodeAndDifferentialCorrections)
{
    Converted c;
    sHdrDgpsSourceRecord st{};
    st.systemId = 4;
    st.number = 6;
    std::strncpy(st.name, "Shore", sizeof st.name - 1);
    st.stdDev = 0.3f;
    AddHdr(c.header, 200, BytesOf(st));
    c.Run();
    ASSERT_NE(c.nodes.FindById(10006), nullptr);
    // Satellite nodes are made for stations too, the last of the 32 being 50032.
    ASSERT_NE(c.nodes.FindById(50032), nullptr);
    ASSERT_EQ(c.obs.GetCount(), 32);
    const sObsDef* o = c.ByName("Shore PRN  7");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->fromNode, 10006);
    EXPECT_EQ(o->toNode, 50007);
    EXPECT_EQ(o->number, 0);
    // The id holds the station's number, not its system: 33000000 + 6 * 1000 + 7 = 33006007. The
    // number field stays 0 because no observation record is behind it.
    EXPECT_EQ(o->id, 33000000 + 6 * 1000 + 7);
    EXPECT_EQ(std::string(o->label2), " 7");
}

// One vessel with a node at its origin and one offset node, plus an offset
// system left over from a deleted object.
struct ObjectFixture : Converted
{
    // The CRP node with all offsets zero becomes the ship's reference node 40001, and the GPS node
    // becomes 40002. System 77 belongs to object 42, which has no record, so a run has to remove
    // it.
    ObjectFixture()
    {
        AddHdr(header, 166, Object166(1, "Ship"));
        AddHdr(header, 197, Words({1, 0}, 104));
        AddHdr(header, 201, Variable201(1, "CRP", 1, 0, 0, 0));
        AddHdr(header, 201, Variable201(2, "GPS", 1, 3.0f, 4.0f, 5.0f));
        AddHdr(header, 230, Words({9, 1}, 12));
        auto stale = CSysDefList::NewRecord();
        stale->id = 77;
        stale->type = 16;
        stale->headerKey1 = 42;
        systems.Adopt(std::move(stale));
    }
};

TEST(HdrConvert, ObjectGetsOffsetsAndDerivedSystems)
{
    ObjectFixture c;
    c.Run();
    ASSERT_EQ(c.objects.GetCount(), 1);
    const sObjDef* ship = c.objects.GetHead();
    EXPECT_EQ(ship->priority, 0);
    // The reference node is the one whose offsets are zero. It is given as a definition id, 40001,
    // not as the node number 1.
    EXPECT_EQ(ship->referenceNode, 40001);
    EXPECT_EQ(ship->priorityNode, 40001);
    EXPECT_EQ(ship->linkCount, 1);
    EXPECT_EQ(c.systems.FindById(77), nullptr);
    const sSysDef* offsets = c.systems.FindOffsetSystem(1);
    ASSERT_NE(offsets, nullptr);
    // The derived system is named by its type's text and the object's name, so the expected name
    // is built from the same lookup.
    EXPECT_EQ(std::string(offsets->name), std::string(GetSystemTypeName(16).GetString()) + " Ship");
    const sObsDef* x = c.ByName("X-offset CRP to GPS");
    const sObsDef* z = c.ByName("Z-offset CRP to GPS");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(z, nullptr);
    // An offset observation runs from the reference node to the other node and carries the offset
    // itself as its first correction.
    EXPECT_DOUBLE_EQ(x->correction1, 3.0);
    EXPECT_DOUBLE_EQ(z->correction1, 5.0);
    EXPECT_EQ(x->fromNode, 40001);
    EXPECT_EQ(x->toNode, 40002);
    EXPECT_EQ(x->systemId, offsets->id);
    // A vessel also gets its computed attitude and height.
    EXPECT_NE(c.systems.FindComputedAttitude(1), nullptr);
    EXPECT_NE(c.systems.FindComputedHeight(1), nullptr);
    const sObsDef* cog = c.ByName("COG Ship");
    ASSERT_NE(cog, nullptr);
    EXPECT_EQ(ship->computedAttitude[0], cog->id);
    // Computed observations get the negated object number less 10000: object 1 gives -(1 + 10000)
    // = -10001. Numbers below zero keep them apart from the stored records with positive numbers.
    EXPECT_EQ(cog->number, -10001);
    EXPECT_EQ(ship->computedAttitude[3], 0);
    EXPECT_NE(c.ByName("RTK Tide Ship"), nullptr);
    EXPECT_EQ(c.nodes.FindById(40001)->linkFlags, 2);
}

TEST(HdrConvert, SensorRecordsAreNamedAfterTheirSystem)
{
    Converted c;
    // The keys default to 0, which suits the records that name their system by id. The single-beam
    // record below finds its system by the two keys instead.
    auto addSystem = [&](int id, int type, const char* name, int key1 = 0, int key2 = 0) {
        auto s = CSysDefList::NewRecord();
        s->id = id;
        s->type = type;
        s->headerKey1 = key1;
        s->headerKey2 = key2;
        std::strcpy(s->name, name);
        c.systems.Adopt(std::move(s));
    };
    addSystem(21, 20, "Swath");
    addSystem(22, 1, "Single", 4, 5);
    AddHdr(c.header, 143, Words({21}, 4));
    Bytes mb = Words({0, 21}, 360);
    PutText(mb, 16, "Head A");
    AddHdr(c.header, 220, mb);
    AddHdr(c.header, 238, Words({0, 21}, 88));
    Bytes sb = Words({0, 4, 5}, 352);
    PutText(sb, 32, "SB");
    PutAt(sb, 16, 1500.0f);
    PutAt(sb, 20, 1450.0f);
    AddHdr(c.header, 219, sb);
    c.Run();
    // Each of the four records gives one observation: 143, 220 and 238 name system 21 directly,
    // and 219 reaches system 22 through keys 4 and 5.
    ASSERT_EQ(c.obs.GetCount(), 4);
    EXPECT_EQ(c.obs.CountByType(53), 1);
    const sObsDef* heading = c.obs.FindNthOfType(53, 1);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(std::string(heading->name), "Swath");
    EXPECT_EQ(heading->id, 53000021);
    const sObsDef* swath = c.obs.FindNthOfType(63, 1);
    ASSERT_NE(swath, nullptr);
    EXPECT_EQ(std::string(swath->label1), "Head A");
    const sObsDef* depth = c.ByName("Depth SB");
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->systemId, 22);
    // The float at 16 is R and the one at 20 is Q. Soundings are scaled by Q / R, here 1450 /
    // 1500, or about 0.967.
    EXPECT_NEAR(depth->scaleFactor, 1450.0 / 1500.0, 1e-9);
}

TEST(HdrConvert, PressureOnVesselGetsDraftCompanion)
{
    ObjectFixture c;
    // Node 2 is mounted on the ship, which is what calls for the draft companion.
    AddHdr(c.header, 65, Obs65(91, 8, "Press", 2, 0, 7, 0));
    c.Run();
    const sObsDef* p = c.ByName("Press");
    const sObsDef* d = c.ByName("Draft Press");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, 88);
    // The companion takes the negated number of its source, -8 for 8, so the pair can be matched
    // without sharing a number.
    EXPECT_EQ(d->number, -8);
    EXPECT_EQ(d->unitCode, 25);
    EXPECT_EQ(c.ByName("Depth Press"), nullptr);
}

TEST(HdrConvert, AttitudeSensorOnObjectOrigin)
{
    ObjectFixture c;
    // Word 3, the node number, is 0 here, so the sensor falls back to the object's reference node
    // 40001. Word 5 is set and word 4 is not, which turns the sign of the roll but leaves the
    // pitch alone.
    Bytes mru = Words({0, 1, 0, 0, 0, 1, 0}, 312);
    PutText(mru, 72, "MRU");
    PutAt(mru, 32, int32_t(3));  // pitch and roll unit
    PutAt(mru, 36, int32_t(25)); // heave unit
    PutAt(mru, 180, 3.0f);
    PutAt(mru, 208, 4.0f);
    PutAt(mru, 200, 0.5f);
    c.header.AddRecord(226, int(mru.size()), mru.data(), -1);
    c.Run();
    const sObsDef* pitch = c.ByName("Pitch MRU");
    const sObsDef* roll = c.ByName("Roll MRU");
    const sObsDef* heave = c.ByName("Heave MRU");
    ASSERT_NE(pitch, nullptr);
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(heave, nullptr);
    EXPECT_EQ(pitch->fromNode, 40001);
    // The deviation joins the two stored parts as a root of squares: 3 at byte 180 and 4 at byte
    // 208 give 5.
    EXPECT_FLOAT_EQ(pitch->stdDev, 5.0f);
    EXPECT_LT(roll->scaleFactor, 0.0); // word 5 flips the roll
    EXPECT_GT(pitch->scaleFactor, 0.0);
    EXPECT_DOUBLE_EQ(roll->correction1, 0.5);
    EXPECT_EQ(heave->unitCode, 25);
}

TEST(HdrConvert, TargetAndDredgingRecords)
{
    ObjectFixture c;
    auto addSystem = [&](int id, int type, const char* name) {
        auto s = CSysDefList::NewRecord();
        s->id = id;
        s->type = type;
        std::strcpy(s->name, name);
        c.systems.Adopt(std::move(s));
    };
    // For record 185 the type of the system decides what is made: 32 gives observation type 78 and
    // 33 gives type 79, though the records share one layout.
    addSystem(32, 32, "Ais");
    addSystem(33, 33, "Arpa");
    addSystem(34, 30, "Dredge");
    AddHdr(c.header, 185, Words({32}, 24));
    // Word 2 is the node the radar is mounted on, and the double at 16 becomes value Q. The record
    // before leaves both at zero, and its observation gets no node, shown as -1.
    Bytes arpa = Words({33, 0, 2}, 24);
    PutAt(arpa, 16, 4.5);
    AddHdr(c.header, 185, arpa);
    AddHdr(c.header, 207, Words({34, 0, 1}, 552));
    c.Run();
    const sObsDef* ais = c.ByName("Ais");
    const sObsDef* radar = c.ByName("Arpa");
    const sObsDef* dredge = c.ByName("Dredge");
    ASSERT_NE(ais, nullptr);
    ASSERT_NE(radar, nullptr);
    ASSERT_NE(dredge, nullptr);
    EXPECT_EQ(ais->type, 78);
    EXPECT_EQ(ais->fromNode, -1);
    EXPECT_EQ(radar->type, 79);
    EXPECT_EQ(radar->fromNode, 40002);
    EXPECT_DOUBLE_EQ(radar->valueQ, 4.5);
    EXPECT_EQ(dredge->type, 76);
    EXPECT_EQ(dredge->fromNode, 40001); // no record 217: the record's own node
    EXPECT_EQ(dredge->unitCode, 25);
}

TEST(HdrConvert, DredgingFromStoredBytes)
{
    // Dredging system 34 on variable node 1, and an item of system 34 on node
    // 2, as a file stores them, written out by hand.
    const Bytes system207 = SparseRecord(552, {{0, "22000000 00000000 01000000"}});
    // The item's own number comes first at byte 4, then the system at 8 and the node at 12. The
    // second item differs in the system alone, 0x23 = 35, so the result can depend on nothing
    // else.
    const Bytes item217 = SparseRecord(200, {{4, "05000000 22000000 02000000"}});
    const Bytes otherItem217 = SparseRecord(200, {{4, "05000000 23000000 02000000"}});
    struct Case
    {
        const char* what;
        const Bytes* item;
        int fromNode;
    };
    // The table points at the byte vectors above, which have to outlive it. Null means that no
    // item record is added.
    const Case cases[] = {
        {"no item: the system's own node", nullptr, 40001},
        {"the item of the system gives the node", &item217, 40002},
        {"an item of another system does not", &otherItem217, 40001},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        ObjectFixture c;
        auto s = CSysDefList::NewRecord();
        s->id = 34;
        s->type = 30;
        std::strcpy(s->name, "Dredge");
        c.systems.Adopt(std::move(s));
        AddHdr(c.header, 207, system207);
        if (k.item)
            AddHdr(c.header, 217, *k.item);
        c.Run();
        const sObsDef* dredge = c.ByName("Dredge");
        ASSERT_NE(dredge, nullptr);
        EXPECT_EQ(dredge->type, 76);
        EXPECT_EQ(dredge->systemId, 34);
        EXPECT_EQ(dredge->fromNode, k.fromNode);
    }
}

TEST(HdrConvert, SinglebeamFromStoredBytes)
{
    // Singlebeam record of system keys 1 and 2 as a file stores it, written out
    // by hand: transducer on node 1, R = 2 and Q = 3, unit code 25, name "SB1",
    // label "L"; the word at 192 says whether Q / R scales the soundings.
    const std::initializer_list<HexSpan> stored = {
        {0, "00000000 01000000 02000000 01000000 00000040 00004040 19000000"},
        {32, "53423100"},
        {64, "4c00"},
    };
    for (const bool scaleFixed : {false, true})
    {
        SCOPED_TRACE(scaleFixed);
        ObjectFixture c;
        auto s = CSysDefList::NewRecord();
        s->id = 7;
        s->type = 1;
        s->headerKey1 = 1;
        s->headerKey2 = 2;
        c.systems.Adopt(std::move(s));
        Bytes r = SparseRecord(352, stored);
        // The byte at 192 is changed after the record is built, so both rounds differ in it alone.
        // When it is set the scale is that of the unit; otherwise it is also multiplied by 3 / 2 =
        // 1.5.
        r[192] = scaleFixed ? 1 : 0;
        AddHdr(c.header, 219, r);
        c.Run();
        const sObsDef* o = c.ByName("Depth SB1");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->type, 50);
        EXPECT_EQ(o->systemId, 7);
        EXPECT_EQ(o->unitCode, 25);
        EXPECT_STREQ(o->label1, "L");
        EXPECT_DOUBLE_EQ(o->valueR, 2.0);
        EXPECT_DOUBLE_EQ(o->valueQ, 3.0);
        EXPECT_DOUBLE_EQ(o->scaleFactor, GetUnitKindFactor(25) * (scaleFixed ? 1.0 : 1.5));
        EXPECT_EQ(o->fromNode, 40001);
    }
}

TEST(HdrConvert, SwathSensorsFromStoredBytes)
{
    // Multibeam, multi-transducer, side-scan and sub-bottom records of system 7
    // as a file stores them, written out by hand, each with its transducer on
    // variable node 2 (id 40002) given in the record itself or in its companion.
    struct Case
    {
        const char* what;
        int recId;
        size_t size;
        std::initializer_list<HexSpan> spans;
        int companionId;
        size_t companionSize;
        std::initializer_list<HexSpan> companion;
        int type;
        int unitCode;
        double valueP, valueQR;
        const char* label1;
    };
    // The multibeam record holds its node itself at byte 32, while the other three take it from a
    // companion that names the same system 7. The order differs: 171 stores system then node, 174
    // and 266 store node then system. The unit code 25 is not among the stored values; the
    // conversion supplies it.
    const Case cases[] = {
        {"multibeam 220",
         220,
         360,
         {{0, "01000000 07000000 05000000 00000000 4d4200"}, {32, "02000000"}, {76, "01000000 0000000000002940"}},
         0,
         0,
         {},
         54,
         25,
         5.0,
         12.5,
         "MB"},
        {"multi-transducer 221 and its transducer 171",
         221,
         336,
         {{0, "01000000 07000000"}, {72, "0000000000004440"}},
         171,
         32,
         {{0, "07000000 02000000"}},
         73,
         0,
         1.0,
         40.0,
         ""},
        {"side scan 173 and its towfish 174",
         173,
         40,
         {{0, "07000000 00000000 01000000 03000000"}, {32, "04000000"}},
         174,
         52,
         {{0, "02000000 07000000"}},
         74,
         25,
         4.0,
         3.0,
         ""},
        {"sub-bottom 265 and its transducer 266",
         265,
         96,
         {{0, "01000000 07000000"}},
         266,
         24,
         {{0, "02000000 07000000"}},
         112,
         0,
         0.0,
         0.0,
         ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        ObjectFixture c;
        auto s = CSysDefList::NewRecord();
        s->id = 7;
        s->type = 23;
        std::strcpy(s->name, "Swath");
        c.systems.Adopt(std::move(s));
        // The system must be in the list by now, since the observation is named after it and not
        // after the record.
        AddHdr(c.header, k.recId, SparseRecord(k.size, k.spans));
        if (k.companionId)
            AddHdr(c.header, k.companionId, SparseRecord(k.companionSize, k.companion));
        c.Run();
        const sObsDef* o = c.ByName("Swath");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->type, k.type);
        EXPECT_EQ(o->systemId, 7);
        EXPECT_EQ(o->fromNode, 40002);
        EXPECT_EQ(o->unitCode, k.unitCode);
        EXPECT_DOUBLE_EQ(o->valueP, k.valueP);
        // One stored value serves as both Q and R. For the multibeam it is the double at byte 80,
        // where 2940 at the end of the span reads as 12.5.
        EXPECT_DOUBLE_EQ(o->valueQ, k.valueQR);
        EXPECT_DOUBLE_EQ(o->valueR, k.valueQR);
        if (*k.label1)
        {
            EXPECT_STREQ(o->label1, k.label1);
        }
    }
}

TEST(HdrConvert, AttitudeFromStoredBytes)
{
    // Motion sensor of system keys 1 and 2 as a file stores it, written out by
    // hand: on node 2, pitch inverted, angles in unit 9 scaled by 2, heave in
    // unit 25, reference code 6, value P 3, no value Q, name "MRU", label "M";
    // pitch deviations 3 and 4, pitch correction 0.5, heave value 7, value R 1.5.
    const Bytes r = SparseRecord(312, {
                                          {0, "00000000 01000000 02000000 02000000 01000000 00000000 00000000"
                                              "06000000 09000000 19000000 0000000000000040"},
                                          {56, "00000000 03000000"},
                                          {72, "4d525500"},
                                          {94, "4d00"},
                                          {180, "00004040"},
                                          {192, "07000000 0000003f"},
                                          {208, "00008040"},
                                          {220, "000000000000f83f"},
                                      });
    ObjectFixture c;
    auto s = CSysDefList::NewRecord();
    s->id = 9;
    s->type = 3;
    s->headerKey1 = 1;
    s->headerKey2 = 2;
    c.systems.Adopt(std::move(s));
    AddHdr(c.header, 226, r);
    c.Run();
    const sObsDef* pitch = c.ByName("Pitch MRU");
    const sObsDef* heave = c.ByName("Heave MRU");
    ASSERT_NE(pitch, nullptr);
    ASSERT_NE(heave, nullptr);
    for (const sObsDef* o : {pitch, heave})
    {
        EXPECT_EQ(o->systemId, 9);
        EXPECT_EQ(o->fromNode, 40002);
        EXPECT_STREQ(o->label1, "M");
        EXPECT_EQ(o->referenceCode, 6);
        EXPECT_DOUBLE_EQ(o->valueP, 3.0);
        // The record gives no value Q, so 20 is the default the conversion puts in.
        EXPECT_DOUBLE_EQ(o->valueQ, 20.0);
        EXPECT_DOUBLE_EQ(o->valueR, 1.5);
    }
    EXPECT_EQ(pitch->type, 46);
    // Stored unit 9 is turned into unit 3 for the angle, and the factor is that of unit 3. Its
    // sign is negative because word 4, the pitch flag, is set.
    EXPECT_EQ(pitch->unitCode, 3);
    EXPECT_DOUBLE_EQ(pitch->scaleFactor, -GetUnitKindFactor(3) * 2.0);
    EXPECT_DOUBLE_EQ(pitch->correction1, 0.5);
    EXPECT_FLOAT_EQ(pitch->stdDev, 5.0f);
    EXPECT_EQ(pitch->reservedInt164, 0);
    EXPECT_EQ(heave->type, 48);
    EXPECT_EQ(heave->unitCode, 25);
    EXPECT_DOUBLE_EQ(heave->scaleFactor, GetUnitKindFactor(25));
    // The heave value 7 from byte 192 goes to the heave observation alone; the pitch keeps 0 in
    // the same field.
    EXPECT_EQ(heave->reservedInt164, 7);
}

TEST(HdrConvert, NumberedSystemsFromStoredBytes)
{
    // Records that name their system by number, as a file stores them, written
    // out by hand; each makes one observation of system 7.
    struct Case
    {
        const char* what;
        int recId;
        size_t size;
        std::initializer_list<HexSpan> spans;
        int type;
        int unitCode;
        double valueP;
    };
    // Four of the records name their system in the word at 4, but 143 has it at 0, being only four
    // bytes long. In 249 the unit code is at 12 and value P at 16.
    const Case cases[] = {
        {"PPS time tag 249: unit code 3, value P 4",
         249,
         80,
         {{0, "01000000 07000000 00000000 03000000 04000000"}},
         110,
         3,
         4.0},
        {"PPS pulse 251", 251, 80, {{0, "01000000 07000000"}}, 111, 0, 0.0},
        {"control 231 in use: its word at 8 is the unit code too",
         231,
         12,
         {{0, "00000000 07000000 01000000"}},
         89,
         1,
         0.0},
        {"P5/94 143", 143, 4, {{0, "07000000"}}, 53, 0, 0.0},
        {"eventing 254", 254, 88, {{0, "01000000 07000000"}}, 75, 0, 0.0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Converted c;
        auto s = CSysDefList::NewRecord();
        s->id = 7;
        s->type = 23;
        std::strcpy(s->name, "Box");
        c.systems.Adopt(std::move(s));
        AddHdr(c.header, k.recId, SparseRecord(k.size, k.spans));
        c.Run();
        const sObsDef* o = c.ByName("Box");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->type, k.type);
        EXPECT_EQ(o->systemId, 7);
        EXPECT_EQ(o->unitCode, k.unitCode);
        EXPECT_DOUBLE_EQ(o->valueP, k.valueP);
    }
    // A control input whose word at 8 is not 1 is not used.
    Converted c;
    // This differs from the control record in the table by its last word, 2 in place of 1, and so
    // gives no observation.
    AddHdr(c.header, 231, SparseRecord(12, {{0, "00000000 07000000 02000000"}}));
    c.Run();
    EXPECT_EQ(c.obs.GetCount(), 0);
}

TEST(HdrConvert, UsblAndLaybackFromStoredBytes)
{
    // USBL records as a file stores them, written out by hand. The system's keys
    // are 1 and 2; the record 195 puts the transponder side on node 1, unit code
    // 25; the transponder record names node 2 and carries two labels.
    const HexSpan mode2 = {0, "01000000 02000000 01000000 02000000 03000000 00000000 0000003f"};
    // With mode 0 the same bytes from 16 are three floats, 0.1, 0.2 and 0.3, one for each axis.
    // Reading them by the wrong mode would give a meaningless whole number.
    const HexSpan perAxis = {0, "01000000 02000000 01000000 00000000 cdcccc3d cdcc4c3e 9a99993e"};
    const HexSpan unit25 = {60, "19000000"};
    struct Case
    {
        const char* what;
        std::initializer_list<HexSpan> r195;
        int transponderId;
        std::initializer_list<HexSpan> transponder;
        const char* prefix;
        float sd[3];
        int modeValue;
        double qOverR;
        const char* label1;
        const char* label2;
    };
    // The second case sets R = 2 and Q = 3 at bytes 52 and 56, which gives the scale 1.5. The
    // other two leave both at zero, and the scale stays 1 with no division. The word at 68 turns
    // the name from USBL to LAYBACK.
    const Case cases[] = {
        {"mode 2: one deviation for every axis and a whole number at 16",
         {mode2, unit25},
         260,
         {{0, "00000000 01000000 02000000 02000000 54503100"}, {27, "5a00"}},
         "USBL",
         {0.5f, 0.5f, 0.5f},
         3,
         1.0,
         "TP1",
         "Z"},
        {"deviations per axis, layback, scale Q / R",
         {perAxis, {52, "00000040 00004040"}, unit25, {68, "01000000"}},
         260,
         {{0, "00000000 01000000 02000000 02000000 54503100"}, {27, "5a00"}},
         "LAYBACK",
         {0.1f, 0.2f, 0.3f},
         0,
         1.5,
         "TP1",
         "Z"},
        {"older transponder record 128",
         {mode2, unit25},
         128,
         {{0, "01000000 02000000 02000000 4f4c4400"}, {23, "5900"}},
         "USBL",
         {0.5f, 0.5f, 0.5f},
         3,
         1.0,
         "OLD",
         "Y"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        ObjectFixture c;
        auto s = CSysDefList::NewRecord();
        s->id = 5;
        s->type = 2;
        s->headerKey1 = 1;
        s->headerKey2 = 2;
        c.systems.Adopt(std::move(s));
        AddHdr(c.header, 195, SparseRecord(72, k.r195));
        // Record 128 is the 260 without its first word, so keys, node and labels are each four
        // bytes earlier: the first label is at 12 instead of 16, the second at 23 instead of 27.
        AddHdr(c.header, k.transponderId, SparseRecord(k.transponderId == 260 ? 72 : 36, k.transponder));
        c.Run();
        static const char* const axes[3] = {" X", " Y", " Z"};
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(axes[i]);
            // Nodes are named in the observation from the transponder side of record 195 to the
            // node of the transponder record, here CRP and GPS.
            const sObsDef* o = c.ByName(std::string(k.prefix) + axes[i] + " CRP to GPS");
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->type, 43 + i);
            EXPECT_EQ(o->fromNode, 40001);
            EXPECT_EQ(o->toNode, 40002);
            EXPECT_EQ(o->systemId, 5);
            EXPECT_EQ(o->unitCode, 25);
            EXPECT_FLOAT_EQ(o->stdDev, k.sd[i]);
            EXPECT_EQ(o->reservedInt164, k.modeValue);
            EXPECT_DOUBLE_EQ(o->scaleFactor, GetUnitKindFactor(25) * k.qOverR);
            EXPECT_STREQ(o->label1, k.label1);
            EXPECT_STREQ(o->label2, k.label2);
            // System 5 and node number 2 go into the id with one digit left for the axis: (5 *
            // 1000 + 2) * 10 = 50020, so X gets 43050020 and Z 43050022.
            EXPECT_EQ(o->id, 43000000 + i + (5 * 1000 + 2) * 10);
        }
    }
}

TEST(HdrConvert, NewSystemIdsComeFromTheHeaderCounter)
{
    ObjectFixture c;
    AddHdr(c.header, 159, Words({0, 0, 0, 500}, 16));
    c.Run();
    const sSysDef* offsets = c.systems.FindOffsetSystem(1);
    ASSERT_NE(offsets, nullptr);
    // The counter holds the last id given out, so the first new system gets 501. The offset system
    // is made first and takes it.
    EXPECT_EQ(offsets->id, 501);
    int32_t counter = 0;
    // The counter is read back from the header itself: the conversion must store it there, or a
    // later run could give the same ids again.
    std::memcpy(&counter, static_cast<const uint8_t*>(c.header.FindRecord(159, 1)) + 12, 4);
    EXPECT_EQ(counter, 503); // offset, computed attitude and computed height
}

TEST(HdrConvert, CorrectionRecordsTakeTheIdsOfTheirSystem)
{
    Converted c;
    auto s = CSysDefList::NewRecord();
    s->id = 7;
    s->type = 4;
    s->driverCode = 100081;
    c.systems.Adopt(std::move(s));
    AddHdr(c.header, 65, Obs65(1, 3, "Range", 0, 0, 7));
    AddHdr(c.header, 65, Obs65(11, 4, "Bearing", 0, 0, 7));
    // The 9s stand for ids from an earlier conversion. All three words have to be rewritten, with
    // -1 where the system has no matching observation.
    AddHdr(c.header, 140, Words({7, 9, 9, 9}, 40));
    AddHdr(c.header, 140, Words({8, 9, 9, 9}, 40));
    c.Run();
    ASSERT_EQ(c.header.CountRecords(140), 2);
    auto word = [&](int n, int w) {
        int32_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(c.header.FindRecord(140, n)) + 4 * w, 4);
        return v;
    };
    // Word 1 takes the bearing, type 11 and number 4, as 11000004; word 3 takes the range, type 1
    // and number 3, as 1000003. Nothing matches word 2.
    EXPECT_EQ(word(1, 1), 11000004);
    EXPECT_EQ(word(1, 2), -1);
    EXPECT_EQ(word(1, 3), 1000003);
    for (int w = 1; w <= 3; ++w)
        EXPECT_EQ(word(2, w), -1);
}

TEST(HdrConvert, ObjectWithoutOriginKeepsNoReference)
{
    Converted c;
    AddHdr(c.header, 166, Object166(1, "Ship"));
    AddHdr(c.header, 166, Object166(2, "Tug"));
    // The ship's only node is away from the origin and the tug has none. Without a node at zero
    // offsets there is nothing to measure offsets from, so neither object gets a reference, offset
    // observations or computed ones.
    AddHdr(c.header, 201, Variable201(2, "GPS", 1, 3.0f, 4.0f, 5.0f));
    c.Run();
    ASSERT_EQ(c.objects.GetCount(), 2);
    for (const sObjDef* o : c.objects)
    {
        EXPECT_NE(o->priority, 0);
        EXPECT_EQ(o->referenceNode, -1);
    }
    EXPECT_EQ(c.ByName("X-offset CRP to GPS"), nullptr);
    EXPECT_EQ(c.ByName("COG Ship"), nullptr);
}

TEST(HdrConvert, RunningTwiceGivesTheSameLists)
{
    ObjectFixture c;
    c.Run();
    const int nodes = c.nodes.GetCount(), obs = c.obs.GetCount(), systems = c.systems.GetCount();
    // The second run starts from the lists the first one filled. Equal counts show that the lists
    // are rebuilt, not added to, and that the derived systems are found again instead of made
    // anew. The contents are not compared.
    c.Run();
    EXPECT_EQ(c.nodes.GetCount(), nodes);
    EXPECT_EQ(c.obs.GetCount(), obs);
    EXPECT_EQ(c.systems.GetCount(), systems);
}

TEST(HdrConvert, ObservationAndDetailRecordsFromStoredBytes)
{
    // A record 65 and its record 68 as a file stores them, written out by hand:
    // a range (type 1) numbered 3, named "Rng", from node 5 of system 7, in unit
    // 2, labels "L1" and "L2"; lane mode 2 with R = 300, quadratic 0.25, scale
    // 2, corrections 0.75 and 1.25, standard deviation 0.5, reference code 6.
    const Bytes r65 = FromHex("01000000 03000000 526e6700 00000000 00000000 00000000 00000000"
                              "05000000 00000000 00000000 02000000 07000000"
                              "00000000 00000000 00000000 00000000 00000000 00000000 00000000 000000"
                              "4c310000 00000000 000000"
                              "4c320000 00000000 0000"
                              "00000000");
    // The double at 16 is 0.25. With mode 2 at byte 28 it is the quadratic term, not a lane width.
    // The reference code is a single byte at 62.
    const Bytes r68 = FromHex("00000000 03000000 0000000000c07240 000000000000d03f 00000000 02000000"
                              "0000000000000040 000000000000e83f 000000000000f43f 0000003f 0000 06 00");
    // The sizes guard the hex itself: a byte lost or added while editing would shift the fields
    // behind it and make the checks below misleading.
    ASSERT_EQ(r65.size(), 104u);
    ASSERT_EQ(r68.size(), 64u);
    Converted c;
    AddHdr(c.header, 65, r65);
    AddHdr(c.header, 68, r68);
    c.Run();
    ASSERT_EQ(c.obs.GetCount(), 1);
    const sObsDef* o = c.obs.GetHead();
    EXPECT_EQ(o->type, 1);
    EXPECT_EQ(o->number, 3);
    EXPECT_STREQ(o->name, "Rng");
    EXPECT_STREQ(o->label1, "L1");
    EXPECT_STREQ(o->label2, "L2");
    EXPECT_EQ(o->systemId, 7);
    EXPECT_EQ(o->unitCode, 2);
    EXPECT_DOUBLE_EQ(o->valueR, 300.0);
    EXPECT_DOUBLE_EQ(o->scaleFactor, 2.0);
    EXPECT_DOUBLE_EQ(o->quadratic, 0.25); // unit 2 scales by 1
    EXPECT_DOUBLE_EQ(o->correction1, 0.75);
    EXPECT_DOUBLE_EQ(o->correction2, 1.25);
    EXPECT_FLOAT_EQ(o->stdDev, 0.5f);
    EXPECT_EQ(o->referenceCode, 6);
}

const sNodeDef* NodeFrom(CHdrList& header, int recId, const Bytes& payload, bool (*make)(const sHdrEntry&, sNodeDef*),
                         sNodeDef& node)
{
    // The list is emptied first so that entry 1 is the record just added, whatever an earlier call
    // left. The caller owns the node. Null comes back when the record is not found or the
    // converter refuses it.
    header.RemoveAll();
    AddHdr(header, recId, payload);
    const sHdrEntry* e = header.FindEntry(recId, 1);
    if (!e || !make(*e, &node))
        return nullptr;
    return &node;
}

TEST(HdrConvert, FixedNodeFromStoredBytes)
{
    // Fixed node 5 "Pillar" as a file stores it, written out by hand: height
    // model (ellipsoid index) 2; 52 deg 30 min 36.0 s N and 4 deg 15 min 18.0 s W;
    // grid northing 5820000.5 and easting 430000.25; height 12.5; unit code 25.
    const std::initializer_list<HexSpan> stored = {
        {0, "05000000 50696c6c617200"},
        {32, "02000000"},
        {608, "34000000 1e000000 00001042 4e000000"},
        {624, "04000000 0f000000 00009041 57000000"},
        {640, "0000002098335641 00000000c13e1a41 0000000000002940"},
        {680, "19"},
    };
    struct Case
    {
        const char* what;
        uint8_t kind; // the byte at 24
        size_t size;  // payload size
        double x, y, z;
    };
    // In the grid case the northing is stored first, at 640, but becomes y, while the easting at
    // 648 becomes x. Cutting at 630 ends the payload inside the minutes of the second coordinate,
    // and the whole coordinate reads as 0, not as the 4 degrees still present.
    const Case cases[] = {
        {"geographic, in decimal degrees", 0, 688, 52.51, -4.255, 12.5},
        {"grid: easting and northing", 1, 688, 430000.25, 5820000.5, 12.5},
        {"cut inside the second coordinate", 0, 630, 52.51, 0.0, 0.0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Bytes r = SparseRecord(688, stored);
        r[24] = k.kind;
        // The record is built in full and then shortened, because the spans must lie within the
        // size given to SparseRecord.
        r.resize(k.size);
        CHdrList header;
        sNodeDef n;
        ASSERT_NE(NodeFrom(header, 204, r, MakeNodeFromWaypoint, n), nullptr);
        EXPECT_EQ(n.number, 5);
        EXPECT_STREQ(n.name, "Pillar");
        EXPECT_EQ(n.type, 2);
        EXPECT_EQ(n.objectId, -2);
        EXPECT_EQ(n.referenceIndex, 2);
        EXPECT_EQ(n.attribute0, 1);
        EXPECT_EQ(n.coordinateKind, k.kind);
        // The unit code is the single byte at 680, so a payload that ends before it gives 0.
        EXPECT_EQ(n.unitCode, k.size > 680 ? 25 : 0);
        EXPECT_NEAR(n.x, k.x, 1e-9);
        EXPECT_NEAR(n.y, k.y, 1e-9);
        EXPECT_DOUBLE_EQ(n.z, k.z);
    }
}

TEST(HdrConvert, FixedNodeNameIsReadOnPastItsField)
{
    // Stored names have always been read up to 60 characters from offset 4;
    // one that fills its 17 bytes without a terminator runs on to the next zero.
    const Bytes r = SparseRecord(688, {{0, "01000000 4142434445464748494a4b4c4d4e4f5051 525300 00"}});
    CHdrList header;
    sNodeDef n;
    ASSERT_NE(NodeFrom(header, 204, r, MakeNodeFromWaypoint, n), nullptr);
    EXPECT_STREQ(n.name, "ABCDEFGHIJKLMNOPQRS");
}

TEST(HdrConvert, StationFromStoredBytes)
{
    // DGPS station 6 "Shore" of system 4 as a file stores it, written out by
    // hand: ellipsoid number 3; 51 deg 0 min 0 s N and 1 deg 30 min 0 s E; height
    // 45; standard deviation 0.3; label "REF1".
    const Bytes r = SparseRecord(112, {
                                          {0, "04000000 06000000 53686f726500"},
                                          {20, "03000000"},
                                          {24, "33000000 00000000 00000000 4e000000"},
                                          {40, "01000000 1e000000 00000000 45000000"},
                                          {56, "0000000000804640"},
                                          {84, "9a99993e 5245463100"},
                                      });
    {
        CHdrList header;
        sNodeDef n;
        ASSERT_NE(NodeFrom(header, 200, r, MakeNodeFromStation, n), nullptr);
        EXPECT_EQ(n.number, 6);
        EXPECT_STREQ(n.name, "Shore");
        EXPECT_EQ(n.type, 1);
        // The stored ellipsoid number counts from 1 and the index from 0, so 3 becomes 2. A fixed
        // node stores the index itself.
        EXPECT_EQ(n.referenceIndex, 2);
        // The station record has no unit code among its bytes; the converter sets 25 for the
        // height.
        EXPECT_EQ(n.unitCode, 25);
        EXPECT_DOUBLE_EQ(n.x, 51.0);
        EXPECT_DOUBLE_EQ(n.y, 1.5);
        EXPECT_DOUBLE_EQ(n.z, 45.0);
    }
    // The same bytes now go through the whole conversion, as the deviation and the label are not
    // checked on the node but on the satellite observations made from it.
    Converted c;
    AddHdr(c.header, 200, r);
    c.Run();
    ASSERT_EQ(c.obs.GetCount(), 32);
    const sObsDef* o = c.ByName("Shore PRN 12");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->systemId, 4);
    EXPECT_FLOAT_EQ(o->stdDev, 0.3f);
    EXPECT_STREQ(o->label1, "REF1");
    EXPECT_EQ(o->fromNode, 10006);
}

TEST(HdrConvert, PositionObservationsFromStoredBytes)
{
    // GNSS position records as a file stores them, written out by hand: keys
    // 1, 2 and 3 (GNSS system 1, antenna on node 2, id 3), ellipsoid index 1,
    // a height model whose first value is 1.0, standard deviations 0.5, 1 and
    // 2, label "ANT". Record 258 also holds the system id 12 and height unit 2;
    // record 205 keeps its deviations in survey units.
    struct Case
    {
        const char* what;
        int recId;
        size_t size;
        std::initializer_list<HexSpan> spans;
        int heightUnit;
        bool inSurveyUnits;
    };
    // From the ellipsoid index on, the fields of record 205 lie 16 bytes before those of 258: 16
    // and 32, 568 and 584, 604 and 620, 653 and 669. The keys are at 0 and 8. Record 205 gives no
    // height unit, so 0 is expected.
    const Case cases[] = {
        {"record 258",
         258,
         712,
         {{0, "00000000 0c000000 01000000 02000000 03000000 00000000 02000000"},
          {32, "01000000"},
          {584, "000000000000f03f"},
          {620, "0000003f 0000803f 00000040"},
          {669, "414e5400"}},
         2,
         false},
        {"record 205",
         205,
         664,
         {{0, "01000000 02000000 03000000"},
          {16, "01000000"},
          {568, "000000000000f03f"},
          {604, "0000003f 0000803f 00000040"},
          {653, "414e5400"}},
         0,
         true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Converted c;
        auto gnss = CSysDefList::NewRecord();
        gnss->id = 12;
        gnss->type = 12;
        gnss->headerKey1 = 1;
        gnss->headerKey2 = 2;
        gnss->headerKey3 = 3;
        std::strcpy(gnss->name, "Rx");
        c.systems.Adopt(std::move(gnss));
        // The second key is the number of the antenna's node, so a fixed node 2 has to exist for
        // the observations to start at 20002.
        AddHdr(c.header, 204, Fixed204(2, "Antenna"));
        AddHdr(c.header, k.recId, SparseRecord(k.size, k.spans));
        c.Run();
        ASSERT_EQ(c.obs.GetCount(), 3);
        const char* names[3] = {"Latitude Rx", "Longitude Rx", "Height Rx"};
        const float sd[3] = {0.5f, 1.0f, 2.0f};
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(names[i]);
            const sObsDef* o = c.ByName(names[i]);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->systemId, 12);
            EXPECT_EQ(o->fromNode, 20002);
            EXPECT_STREQ(o->label1, "ANT");
            // The deviations of record 205 are converted to metres, those of 258 taken as they
            // are. The same stored bytes thus lead to different results.
            EXPECT_FLOAT_EQ(o->stdDev, k.inSurveyUnits ? float(UnitsToMeters(sd[i])) : sd[i]);
            // The ellipsoid index, or for the height the model's reference code:
            // 2 for a model with a first value.
            EXPECT_EQ(o->referenceCode, i < 2 ? 1 : 2);
        }
        EXPECT_EQ(c.ByName("Height Rx")->unitCode, k.heightUnit);
    }
}

TEST(HdrConvert, ShortRecordsAreReadWithinTheirPayload)
{
    Converted c;
    // Words without a size makes a payload of just these words, so the fields behind them lie past
    // its end and have to read as zero. Two words are enough for the type, 20, and the number.
    AddHdr(c.header, 65, Words({20, 1}));
    AddHdr(c.header, 204, Words({5}));
    AddHdr(c.header, 201, Words({0, 3}));
    AddHdr(c.header, 68, Words({0, 1}));
    AddHdr(c.header, 258, Words({1}));
    AddHdr(c.header, 140, Words({1}));
    c.Run();
    // One node comes from record 204 and one from 201, and 32 are the satellites of the type 20
    // observation.
    EXPECT_EQ(c.nodes.GetCount(), 2 + 32);
    // The 32 satellite observations are joined by three from the position record 258. The records
    // 68 and 140 add none.
    EXPECT_EQ(c.obs.GetCount(), 32 + 3);
}

} // namespace

// The objects are rebuilt from the object records in a fixed order, each
// completed from the chart datum and its reference point: 166 and 167-169 and
// 229 take the first reference point of their number, 267 the last.
TEST(HdrConvert, ObjectDefinitionsFromObjectRecords)
{
    // A reference point has the object's number in word 0, its type in word 1 and the value as a
    // float at 12.
    auto referencePoint = [](int number, int type, float value) {
        Bytes b = Words({number, type}, 104);
        PutAt(b, 12, value);
        return b;
    };
    // The position of the number is a parameter because the pipe bundle 229 has it at 0, while the
    // other object records have it at 40. The name is at 4 in both.
    auto named = [](size_t size, size_t numberAt, int number, const char* name) {
        Bytes b = Words({}, size);
        PutText(b, 4, name);
        PutAt(b, numberAt, int32_t(number));
        return b;
    };
    CHdrList header;
    // The records go in out of order on purpose: the result lists 166 first, then 267, 168 and
    // 229, whatever their order in the header. Within one record id the header's order is kept.
    AddHdr(header, 229, named(88, 0, 7, "Bundle"));
    AddHdr(header, 168, named(28068, 40, 300, "Guns"));
    AddHdr(header, 267, named(76, 40, 5, "Fish"));
    AddHdr(header, 166, named(80, 40, 1, "Ship with a name longer than thirty-five"));
    AddHdr(header, 166, named(80, 40, 5, "Tow"));
    AddHdr(header, 197, referencePoint(1, 10, 2.5f));
    // Object 5 exists twice, as record 166 and as record 267, and has two reference points. "Tow"
    // takes the first, type 14 with 7.0, and "Fish" the last, type 11 with 9.0.
    AddHdr(header, 197, referencePoint(5, 14, 7.0f));
    AddHdr(header, 197, referencePoint(5, 11, 9.0f));
    Bytes chart = Words({}, 1192);
    PutAt(chart, 600, int32_t(3));
    PutAt(chart, 872, int32_t(1005));
    AddHdr(header, 228, chart);

    CObjDefList objects;
    BuildObjectDefinitions(header, objects);
    BuildObjectDefinitions(header, objects); // emptied first, not appended to

    struct Expected
    {
        int id;
        const char* name;
        int type;
        double referenceValue;
    };
    // The first name is cut to 35 characters. Objects 300 and 7 have no reference point, so their
    // types, 2 and 0, come from their ids and the value stays 0.
    const Expected expected[] = {
        {1, "Ship with a name longer than thirty", 10, 2.5},
        {5, "Tow", 14, 7.0},
        {5, "Fish", 11, 9.0},
        {300, "Guns", 2, 0.0},
        {7, "Bundle", 0, 0.0},
    };
    ASSERT_EQ(objects.GetCount(), int(std::size(expected)));
    int i = 0;
    for (const sObjDef* o : objects)
    {
        const Expected& e = expected[i++];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(o->id, e.id);
        EXPECT_STREQ(o->name, e.name);
        EXPECT_EQ(o->type, e.type);
        EXPECT_EQ(o->referenceValue, e.referenceValue);
        // (1005 << 16) | 3: level model high, geoid model low.
        EXPECT_EQ(o->valueG, 65863683.0);
        EXPECT_EQ(o->recordSize, 384);
        EXPECT_EQ(o->squatModel, -1);
        EXPECT_EQ(o->priority, -1);
        EXPECT_FLOAT_EQ(o->waterDensity, 1000.0f);
    }
}

// Object records written out by hand, some cut short: a number cut by the
// payload's end reads as 0, a name runs to its terminator or to 35 characters.
TEST(HdrConvert, ObjectDefinitionsFromStoredBytes)
{
    CHdrList header;
    // Pipe bundle 7 "Pipe"; object record numbered 2 for object 12 "Tug";
    // a streamer whose object number is cut after two bytes; a compact object
    // 13 with a name filling its field.
    AddHdr(header, 229, SparseRecord(88, {{0, "07000000 5069706500"}}));
    // The payload ends right behind the number at 40, so 44 bytes are enough for a complete
    // object. The 2 at the start is not the object's number and must not become its id.
    AddHdr(header, 166, SparseRecord(44, {{0, "02000000 54756700"}, {40, "0c000000"}}));
    AddHdr(header, 167, SparseRecord(42, {{0, "03000000 4669736800"}, {40, "0d00"}}));
    // The letters run past the name's field into 40 to 43, and the next span then overwrites those
    // bytes with the number 13. 36 letters remain without a terminator, of which the definition
    // keeps 35.
    AddHdr(header, 267,
           SparseRecord(76, {{4, "414243444546474849 4a4b4c4d4e4f5051525354555657"
                                 "58595a6162636465666768696a6b6c"},
                             {40, "0d000000"}}));
    // A pipe bundle cut inside its number.
    AddHdr(header, 229, SparseRecord(3, {{0, "050000"}}));

    CObjDefList objects;
    BuildObjectDefinitions(header, objects);
    const struct
    {
        int id;
        const char* name;
    } expected[] = {
        {12, "Tug"}, {13, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi"}, {0, "Fish"}, {7, "Pipe"}, {0, ""},
    };
    ASSERT_EQ(objects.GetCount(), int(std::size(expected)));
    int i = 0;
    for (const sObjDef* o : objects)
    {
        const auto& e = expected[i++];
        // The index has already moved on, so the trace counts the objects from 1.
        SCOPED_TRACE(i);
        EXPECT_EQ(o->id, e.id);
        EXPECT_STREQ(o->name, e.name);
    }
}

TEST(HdrConvert, CompleteObjectDefinitionWithoutChartDatumOrReferencePoint)
{
    struct Case
    {
        int id;
        int type;
    };
    // Without a reference point the type follows from the id: -2 and -1 have types of their own,
    // 250 gives 1, 450 gives 3 and a small number such as 12 gives 0.
    for (const Case c : {Case{-2, 101}, Case{-1, 102}, Case{250, 1}, Case{450, 3}, Case{12, 0}})
    {
        CHdrList header;
        // The reference point belongs to the next number, so its type 20 showing up would mean
        // that the number was not compared.
        AddHdr(header, 197, Words({c.id + 1, 20}, 104)); // another object's
        sObjDef o;
        // The definition is initialised first because CompleteObjectDefinition works on an
        // existing one, using the id the caller has set.
        InitObjDef(&o);
        o.id = c.id;
        CompleteObjectDefinition(header, o);
        EXPECT_EQ(o.type, c.type) << c.id;
        EXPECT_EQ(o.valueG, 0.0);
        EXPECT_EQ(o.referenceValue, 0.0);
    }
}
