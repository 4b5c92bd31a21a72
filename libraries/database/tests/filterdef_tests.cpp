/*
 * Exercises filter definition records and the two lists that hold them, from defaults and the
 * repair of bad values through finding and comparing to storage in database blocks and shared
 * memory. Many tests start from Filter, which takes the defaults and sets the two keys, and then
 * change the fields under test. The reading tests build block images in memory, open them through
 * FilterFile at the block header and load them into a list, so their offsets are those of the
 * stored layouts. The survey unit outlives a single test, so a test that changes it has to set it
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <unistd.h>

#include "libraries/database/FilterDefs.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/tests/deflist_fixture.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/suite/UnitLibrary.h"

using namespace deftest;
using dbtest::TempDir;

namespace
{

// The defaults alone do not pass validation because both keys are missing; setting them here makes
// a record that does.
sFiltDef Filter(int computation, int object)
{
    sFiltDef d;
    InitFilterDef(&d);
    d.computationId = computation;
    d.objectId = object;
    return d;
}

sObsFiltDef ObsFilter(int key, int obsId, int type = 1)
{
    auto o = Zeroed<sObsFiltDef>();
    o.key = key;
    o.obsId = obsId;
    o.filterType = type;
    o.obsAge = 2.5;
    o.obsSd = 0.1;
    return o;
}

// A database image holding one block of the given type and payload.
Bytes BlockImage(uint32_t type, const Bytes& payload)
{
    Bytes b;
    // Four leading bytes come before the block header, which is the type followed by the payload
    // length. Open skips these four.
    dbtest::Put(b, int32_t(1));
    dbtest::Put(b, type);
    // The header states the real payload length, so a cut record shows up as a block that ends
    // inside a record, not as a file shorter than its header says.
    dbtest::Put(b, uint32_t(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// Holds the directory for the files it opens. Declared before the CFile in a test, it is destroyed
// after it, so the file is closed first.
struct FilterFile
{
    TempDir dir;
    // The file positioned at its first block header.
    std::unique_ptr<CFile> Open(const Bytes& image)
    {
        // Each call writes the same f.db again, so a file opened earlier has to be read before the
        // next call.
        auto f = std::make_unique<CFile>(dir.Write("f.db", image).c_str(), CFile::modeRead);
        f->Seek(4, CFile::begin);
        return f;
    }
};

// A raw copy, so that comparing two results covers every byte of the record and not just the
// fields a test names.
Bytes RecordBytes(const sFiltDef& d)
{
    Bytes b(sizeof d);
    std::memcpy(b.data(), &d, sizeof d);
    return b;
}

// The process id keeps the name apart from that of another test process running at the same time.
CString FilterUniqueName(const char* what)
{
    CString s;
    s.Format("FILTTEST_%s_%d", what, int(getpid()));
    return s;
}

} // namespace

TEST(FilterDef, DefaultsAreNormalAndValidOnceKeyed)
{
    sFiltDef d;
    InitFilterDef(&d);
    EXPECT_EQ(d.recordSize, 264);
    // 259 is 1 * 256 + 3: low byte 3 and high byte 1, which is layout 3.1.
    EXPECT_EQ(d.version, 259);
    EXPECT_EQ(d.options, 0x1100u);
    EXPECT_EQ(d.predictionFlags, 0x2200u); // results options of a model-less filter
    EXPECT_EQ(d.courseObs, -2);
    EXPECT_EQ(d.positionCount, 10);
    EXPECT_EQ(d.rotCount, 5);
    EXPECT_EQ(d.heightErrorTimeConstant, 10);
    EXPECT_DOUBLE_EQ(d.positionNoise, 0.2);
    EXPECT_DOUBLE_EQ(d.heightNoise, 0.1);
    EXPECT_FALSE(IsFilterDefValid(&d)); // no ids yet
    sFiltDef copy = d;
    // Normalising must not move the defaults, or a fresh record would change merely by passing
    // through the repair.
    NormaliseFilterDef(&copy);
    EXPECT_EQ(std::memcmp(&copy, &d, sizeof d), 0); // the defaults are a fixed point

    d.computationId = 3;
    d.objectId = 1;
    EXPECT_TRUE(IsFilterDefValid(&d));
    // A plain 3, layout 3.0, is still accepted, while 4 is refused.
    d.version = 3;
    EXPECT_TRUE(IsFilterDefValid(&d));
    d.version = 4;
    EXPECT_FALSE(IsFilterDefValid(&d));
    EXPECT_FALSE(IsFilterDefValid(nullptr));
}

// Each row starts from a valid record, spoils a few fields and checks what the repair makes of
// them.
TEST(FilterDef, NormaliseRepairsOutOfRangeValues)
{
    struct Case
    {
        const char* what;
        // Plain function pointers, so the lambdas in the table must not capture anything.
        void (*set)(sFiltDef&);
        void (*check)(const sFiltDef&);
    };
    const Case cases[] = {
        {"position count low", [](sFiltDef& d) { d.positionCount = 1; },
         [](const sFiltDef& d) { EXPECT_EQ(d.positionCount, 2); }},
        {"position count high", [](sFiltDef& d) { d.positionCount = 5000; },
         [](const sFiltDef& d) { EXPECT_EQ(d.positionCount, 3600); }},
        {"course SD", [](sFiltDef& d) { d.courseSd = 400; }, [](const sFiltDef& d) { EXPECT_EQ(d.courseSd, 0.0); }},
        {"course SD NaN", [](sFiltDef& d) { d.courseSd = std::nan(""); },
         [](const sFiltDef& d) { EXPECT_EQ(d.courseSd, 0.0); }},
        {"prediction ages",
         [](sFiltDef& d) {
             // A stop age below the start age is replaced by 240 here, six times the start age.
             // The older-layout test below shows the same ratio with 10 and 60.
             d.startPredictionAge = 40;
             d.stopPredictionAge = 20;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.startPredictionAge, 40.0);
             EXPECT_EQ(d.stopPredictionAge, 240.0);
         }},
        {"old height error",
         [](sFiltDef& d) {
             // A time constant of 0 marks the older use of heightErrorSd: its 0.2 moves to
             // heightNoise, the field itself becomes 2.0, ten times as much, and the time constant
             // gets its default of 10.
             d.heightErrorTimeConstant = 0;
             d.heightErrorSd = 0.2;
         },
         [](const sFiltDef& d) {
             EXPECT_DOUBLE_EQ(d.heightNoise, 0.2);
             EXPECT_DOUBLE_EQ(d.heightErrorSd, 2.0);
             EXPECT_EQ(d.heightErrorTimeConstant, 10);
         }},
        {"noise SDs",
         [](sFiltDef& d) {
             // The floor differs by field: 0.01 rises to 0.05 for the course but 0.001 to 0.005
             // for the vertical speed. Zero and negative values are replaced as well, with the
             // heading ending at 0.5.
             d.headingNoiseSd = 0.0;
             d.courseNoiseSd = 0.01;
             d.speedNoiseSd = -1;
             d.vertSpeedNoiseSd = 0.001;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.headingNoiseSd, 0.5);
             EXPECT_EQ(d.courseNoiseSd, 0.05);
             EXPECT_EQ(d.speedNoiseSd, 0.05);
             EXPECT_EQ(d.vertSpeedNoiseSd, 0.005);
         }},
        {"threshold and rejection minima",
         [](sFiltDef& d) {
             d.positionTimeFactor = 0.5;
             d.positionMaximum = 0.0;
             // NaN fails every ordered comparison, so a plain test for value < minimum would let
             // it through. The repair has to catch it and give 0.05.
             d.heightMaximum = std::nan("");
             d.speedRejection = 0.1;
             // The one value in this row that is too large: 12 comes down to the upper limit of
             // 10.
             d.positionThreshold = 12;
             d.speedSd = -3;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.positionTimeFactor, 1.0);
             EXPECT_EQ(d.positionMaximum, 0.1);
             EXPECT_EQ(d.heightMaximum, 0.05);
             EXPECT_EQ(d.speedRejection, 0.5);
             EXPECT_EQ(d.positionThreshold, 10.0);
             EXPECT_EQ(d.speedSd, 0.0);
         }},
        {"rate of turn",
         [](sFiltDef& d) {
             // A count of 1 is raised to the minimum of 2, while -1 in a later row gets the
             // default of 5.
             d.rotCount = 1;
             d.rotValue = 0.0;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.rotCount, 2);
             EXPECT_EQ(d.rotValue, 0.1);
         }},
        {"options without reset action",
         [](sFiltDef& d) {
             // The low byte 0x05 is kept and the byte above it replaced, so 0x0205 becomes 0x1105.
             // In the same way the prediction flags go from 0x0001 to 0x2201.
             d.options = 0x0205;
             d.predictionFlags = 1;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.options, 0x1105u);
             EXPECT_EQ(d.predictionFlags, 0x2201u);
         }},
        {"course observation replaces object heading",
         [](sFiltDef& d) {
             // Bit 0 (object heading) and bit 1 (course observation) do not stay together: with
             // both set the observation wins and 0x1103 becomes 0x1102.
             d.dynamicModel = 2;
             d.options = 0x1103;
         },
         [](const sFiltDef& d) { EXPECT_EQ(d.options, 0x1102u); }},
        {"height option gives a height model",
         [](sFiltDef& d) {
             // The option is enough to select a height model: heightModel becomes 11, and the zero
             // noise is replaced by 0.1.
             d.dynamicModel = 4;
             d.options |= kFiltHeightOption;
             d.heightNoise = 0.0;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.heightModel, 11);
             EXPECT_DOUBLE_EQ(d.heightNoise, 0.1);
         }},
        {"results options of a simple model",
         [](sFiltDef& d) {
             // Under model 1 the secondary observations cannot stay at -1, and the upper byte of
             // the flags goes from 0x11 to 0x22. The next row shows model 13 keeping the same
             // values.
             d.dynamicModel = 1;
             d.cogObs = d.sogObs = d.thirdObs = -1;
             d.rotCount = -1;
             d.predictionFlags = 0x1101;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.cogObs, 0);
             EXPECT_EQ(d.sogObs, 0);
             EXPECT_EQ(d.thirdObs, 0);
             EXPECT_EQ(d.rotCount, 5);
             EXPECT_EQ(d.predictionFlags, 0x2201u);
         }},
        {"results options of an extended model stay",
         [](sFiltDef& d) {
             d.dynamicModel = 13;
             d.cogObs = d.thirdObs = -1;
             d.predictionFlags = 0x1101;
         },
         [](const sFiltDef& d) {
             EXPECT_EQ(d.cogObs, -1);
             EXPECT_EQ(d.thirdObs, -1);
             EXPECT_EQ(d.predictionFlags, 0x1101u);
         }},
        {"new priority node",
         [](sFiltDef& d) {
             // A filled priorityNodeNew overrides priorityNode, so changing just the older field
             // has no effect while the new one is set.
             d.priorityNode = 20001;
             d.priorityNodeNew = 20003;
         },
         [](const sFiltDef& d) { EXPECT_EQ(d.priorityNode, 20003); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sFiltDef d = Filter(1, 1);
        c.set(d);
        NormaliseFilterDef(&d);
        c.check(d);
        EXPECT_EQ(d.recordSize, 264);
        EXPECT_EQ(d.version, 259);
    }
}

// Defaults are metric figures converted to the survey unit: 0.2 m is stored as about 0.656 ft. It
// still reads as level 2, because the limits between levels are converted too.
TEST(FilterDef, DefaultsFollowTheSurveyUnit)
{
    ASSERT_TRUE(SetUnit(UNIT_FEET));
    sFiltDef d;
    InitFilterDef(&d);
    EXPECT_NEAR(d.positionNoise, 0.2 / 0.3048, 1e-9);
    EXPECT_NEAR(d.positionThreshold, 0.05 / 0.3048, 1e-9);
    EXPECT_EQ(GetPositionStrengthLevel(d.positionNoise), 2);
    EXPECT_NEAR(GetHeightNoiseForStrength(4), 2.5 / 0.3048, 1e-9);
    // The unit stays set after the test ends, so it goes back to metres for whatever runs next.
    SetUnit(UNIT_METERS);
}

// The second argument is a bit mask: 2 for course, 4 for speed, 8 for vertical speed, and 14 for
// all three. A cleared primary observation reads -2, a cleared secondary one 0.
TEST(FilterDef, ClearObservations)
{
    sFiltDef d = Filter(1, 1);
    d.options |= kFiltAddCourse | kFiltAddSpeed | kFiltAddVertSpeed;
    d.courseObs = 11000001;
    d.speedObs = 12000001;
    d.vertSpeedObs = 13000001;
    d.courseSd = 2;
    d.vertSpeedSd = 1;
    d.cogObs = d.sogObs = d.thirdObs = 5;

    sFiltDef course = d;
    ClearFilterObservation(&course, 2);
    // Clearing the course drops the speed option as well, although speedObs keeps its id.
    EXPECT_EQ(course.options & 0xF, kFiltAddVertSpeed);
    EXPECT_EQ(course.courseObs, -2);
    EXPECT_EQ(course.courseSd, 0.0);
    EXPECT_EQ(course.speedObs, 12000001);

    sFiltDef vertical = d;
    ClearFilterObservation(&vertical, 8);
    EXPECT_EQ(vertical.options & 0xF, kFiltAddCourse | kFiltAddSpeed);
    EXPECT_EQ(vertical.vertSpeedObs, -2);
    EXPECT_EQ(vertical.vertSpeedSd, 0.0);

    sFiltDef all = d;
    ClearFilterObservation(&all, 14);
    EXPECT_EQ(all.options & 0xF, 0u);
    EXPECT_EQ(all.courseObs, -2);
    EXPECT_EQ(all.speedObs, -2);
    EXPECT_EQ(all.vertSpeedObs, -2);

    ClearFilterSecondaryObservation(&d, 4);
    EXPECT_EQ(d.sogObs, 0);
    EXPECT_EQ(d.cogObs, 5);
    ClearFilterSecondaryObservation(&d, 14);
    EXPECT_EQ(d.cogObs, 0);
    EXPECT_EQ(d.thirdObs, 0);
    ClearFilterObservation(nullptr, 14);
    ClearFilterSecondaryObservation(nullptr, 14);
}

// Each row gives the two models and then the expected answers in the order of the checks below.
// Group A takes in models 2 and 9, group B models 4, 12 and 13. A code of 16 is out of range and
// answers false throughout. Height model 2 makes the filter extended even without a dynamic model.
TEST(FilterDef, ModelPredicates)
{
    struct Case
    {
        int dyn, height;
        BOOL has, hasHeight, atLeast2, groupA, groupB, extHeight, extModel;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 0, 1, 0, 0, 0, 0, 0, 0}, {2, 1, 1, 1, 1, 1, 0, 0, 1},
        {4, 0, 1, 0, 1, 0, 1, 0, 1},  {9, 0, 1, 0, 1, 1, 0, 0, 1}, {12, 0, 1, 0, 1, 0, 1, 0, 1},
        {13, 0, 1, 0, 1, 0, 1, 1, 1}, {0, 2, 0, 1, 0, 0, 0, 1, 1}, {16, 16, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dyn << "/" << c.height);
        sFiltDef d = Filter(1, 1);
        d.dynamicModel = c.dyn;
        d.heightModel = c.height;
        EXPECT_EQ(HasDynamicModel(&d), c.has);
        EXPECT_EQ(HasHeightModel(&d), c.hasHeight);
        EXPECT_EQ(IsDynamicModelAtLeast2(&d), c.atLeast2);
        EXPECT_EQ(IsDynamicModelGroupA(&d), c.groupA);
        EXPECT_EQ(IsDynamicModelGroupB(&d), c.groupB);
        EXPECT_EQ(UsesExtendedHeight(&d), c.extHeight);
        EXPECT_EQ(UsesExtendedModel(&d), c.extModel);
    }
    EXPECT_FALSE(HasDynamicModel(nullptr) || UsesExtendedModel(nullptr) || IsDynamicModelGroupB(nullptr));

    // In every accepted row a equals b, but equal values are not enough: model 3 with 0 and 0 and
    // model 6 with 1 and 1 are refused, so the pair must also suit the model.
    struct Setting
    {
        int model, a, b;
        BOOL valid;
    };
    for (const Setting s : {Setting{0, 0, 0, 0}, Setting{16, 0, 5, 0}, Setting{1, 0, 0, 1}, Setting{1, 1, 0, 0},
                            Setting{5, 2, 2, 1}, Setting{12, 3, 2, 0}, Setting{6, 1, 1, 0}, Setting{14, 3, 3, 1},
                            Setting{15, 3, 2, 0}, Setting{2, 1, 1, 1}, Setting{10, 2, 1, 0}, Setting{3, 0, 0, 0}})
    {
        EXPECT_EQ(IsModelSettingValid(s.model, s.a, s.b), s.valid) << s.model << " " << s.a << " " << s.b;
    }
}

// An upper limit belongs to its level: position noise 0.05 is level 0 and 0.0501 is level 1.
// Height has limits of its own, so 0.05 is already level 1 there. Zero and negative noise give the
// middle level 2.
TEST(FilterDef, StrengthLevels)
{
    // Sets the unit itself, so the limits do not depend on which test ran before.
    SetUnit(UNIT_METERS);
    struct Case
    {
        double noise;
        int position, height;
    };
    for (const Case c : {Case{0.05, 0, 1}, Case{0.0501, 1, 1}, Case{0.0, 2, 2}, Case{-1, 2, 2}, Case{0.01, 0, 0},
                         Case{0.35, 2, 3}, Case{1.0, 3, 3}, Case{1.6, 4, 4}})
    {
        EXPECT_EQ(GetPositionStrengthLevel(c.noise), c.position) << c.noise;
        EXPECT_EQ(GetHeightStrengthLevel(c.noise), c.height) << c.noise;
    }
    // The noise given for a level must fall back into that level, so a limit and the noise values
    // around it have to be changed together.
    for (int level = 0; level <= 4; ++level)
    {
        EXPECT_EQ(GetPositionStrengthLevel(GetPositionNoiseForStrength(level)), level);
        EXPECT_EQ(GetHeightStrengthLevel(GetHeightNoiseForStrength(level)), level);
    }
    // A level outside 0 to 4 gives 0.0, which would read back as level 2 and not as an error.
    EXPECT_EQ(GetPositionNoiseForStrength(5), 0.0);
    EXPECT_EQ(GetHeightNoiseForStrength(-1), 0.0);

    EXPECT_FALSE(GetDynamicModelName(15).IsEmpty());
    EXPECT_NE(GetDynamicModelName(3), GetDynamicModelName(4));
    EXPECT_TRUE(GetDynamicModelName(16).IsEmpty());
    EXPECT_NE(GetFilterStrengthName(0.01), GetFilterStrengthName(2.0));
    const CString description = GetFilterDescription(3, 0.2);
    EXPECT_EQ(description, GetDynamicModelName(3) + " - " + GetFilterStrengthName(0.2));
}

// A record is identified by its pair of computation and object. Compare gives 0 for equal lists,
// -1 or 1 for an order, and 999 when the counts agree but a pair has no counterpart.
TEST(FiltDefList, FindCopyRemoveAndCompare)
{
    CFiltDefList list;
    Add(list, Filter(1, 1));
    Add(list, Filter(1, 2));
    Add(list, Filter(2, 1));
    EXPECT_EQ(list.Find(1, 2), list.GetAt(1));
    EXPECT_EQ(list.Find(0, 2), nullptr);
    EXPECT_EQ(list.Find(1, -1), nullptr);

    CNodeDefList nodes;
    Add(nodes, Node(20001, 2, 2));
    // Node 20001 belongs to object 2, so the search goes on with the pair 1 and 2.
    EXPECT_EQ(list.FindByNode(1, 20001, &nodes), list.GetAt(1));
    EXPECT_EQ(list.FindByNode(1, 20009, &nodes), nullptr);
    EXPECT_EQ(list.FindByNode(1, 20001, nullptr), nullptr);

    CFiltDefList copy(&list);
    ASSERT_EQ(copy.GetCount(), 3);
    // Separate records, so the changes made to the copy below leave the source list alone.
    EXPECT_NE(copy.GetAt(0), list.GetAt(0));
    EXPECT_EQ(copy.Compare(list), 0);

    // Records are matched by pair, not by position.
    CFiltDefList reordered;
    Add(reordered, *list.GetAt(2));
    Add(reordered, *list.GetAt(0));
    Add(reordered, *list.GetAt(1));
    EXPECT_EQ(reordered.Compare(list), 0);

    // Words compare unsigned: a negative value is the larger one.
    copy.Find(2, 1)->priority = -1;
    EXPECT_EQ(copy.Compare(list), 1);
    EXPECT_EQ(list.Compare(copy), -1);

    copy.Find(2, 1)->objectId = 7;
    EXPECT_EQ(copy.Compare(list), 999);

    copy.Remove(copy.Find(1, 1));
    copy.Remove(nullptr);
    sFiltDef stranger = Filter(1, 1);
    copy.Remove(&stranger); // not in the list: left alone
    EXPECT_EQ(copy.GetCount(), 2);
    // Two records against three: the count decides first, so the result is -1 and not 999,
    // although the pair 2 and 7 still has no counterpart.
    EXPECT_EQ(copy.Compare(list), -1);
    EXPECT_EQ(list.Compare(copy), 1);

    // Assign replaces the contents instead of adding to them; a null source leaves them as they
    // are.
    copy.Assign(&list);
    EXPECT_EQ(copy.Compare(list), 0);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetCount(), 3);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(FiltDefList, BlockRoundTrip)
{
    FilterFile f;
    CFiltDefList list;
    Add(list, Filter(1, 1));
    Add(list, Filter(1, 2));
    list.GetAt(1)->dynamicModel = 7;
    list.GetAt(1)->recordSize = 0; // every writer sets size and version
    const Bytes image = WriteBlockImage(f.dir, "w.db", [&](CFile& file) { EXPECT_EQ(list.WriteBlock(file), 1); });
    EXPECT_EQ(BlockType(image), 32u);
    const Bytes data = BlockData(image);
    ASSERT_EQ(data.size(), 2 * sizeof(sFiltDef));
    // Offset 264 is where the second record starts, the one whose recordSize was 0. The bytes are
    // compared with the list's record after the write, so the size is put right in the list as
    // well as in the file.
    EXPECT_EQ(Bytes(data.begin() + 264, data.end()), RecordBytes(*list.GetAt(1)));

    auto in = f.Open(image);
    CFiltDefList back;
    EXPECT_EQ(back.ReadBlock(*in, TRUE), 1);
    EXPECT_EQ(back.Compare(list), 0);

    auto wrongType = f.Open(image);
    CFiltDefList none;
    // The flag has to fit the block: TRUE goes with type 32 and FALSE with type 20, and a mismatch
    // fails the read.
    EXPECT_EQ(none.ReadBlock(*wrongType, FALSE), 0);

    auto empty = f.Open(BlockImage(32, {}));
    // An empty block is a success that adds no records, unlike a damaged one.
    EXPECT_EQ(none.ReadBlock(*empty, TRUE), 1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(FiltDefList, CurrentBlockLayouts)
{
    // A full record as stored: the 3.1 layout is taken byte for byte, the 3.0
    // layout rebuilds its first 120 bytes, low byte 4 ends the read (and a read
    // that ends early adds nothing).
    sFiltDef stored = Filter(4, 9);
    stored.dynamicModel = 12;
    stored.options = 0x110F;
    stored.positionTimeFactor = 3.0;
    stored.heightErrorSd = 0.7;
    // Normalising before the bytes are taken gives a record that the repair leaves unchanged,
    // which the byte comparisons below rely on.
    NormaliseFilterDef(&stored);
    const Bytes current = RecordBytes(stored);

    struct Case
    {
        uint16_t version;
        int result;
        int count;
    };
    // Split into low and high byte, 259 is 3.1, 515 is 3.2 and 260 is 4.1. Of these cases just 3.1
    // is taken as it stands; 3.2 goes the way of 3.0. For 4 and 260 the count is 0 even though the
    // first record in the block is whole.
    for (const Case c : {Case{259, 1, 2}, Case{3, 1, 2}, Case{3 | (2 << 8), 1, 2}, Case{4, 0, 0}, Case{260, 0, 0}})
    {
        SCOPED_TRACE(c.version);
        Bytes second = current;
        // Offset 4 holds the version and offset 12 the objectId, which differs from the first
        // record so that Find can tell the two apart.
        PutAt(second, 4, c.version);
        PutAt(second, 12, int32_t(10)); // another object
        Bytes payload = current;
        payload.insert(payload.end(), second.begin(), second.end());
        FilterFile f;
        auto in = f.Open(BlockImage(32, payload));
        CFiltDefList list;
        EXPECT_EQ(list.ReadBlock(*in, TRUE), c.result);
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count < 2)
            continue;
        EXPECT_EQ(RecordBytes(*list.GetAt(0)), current);
        const sFiltDef& r = *list.Find(4, 10);
        // The loaded record carries the current version, whichever accepted one it was stored
        // with.
        EXPECT_EQ(r.version, 259);
        if (c.version == 259)
        {
            Bytes expected = current;
            PutAt(expected, 12, int32_t(10));
            EXPECT_EQ(RecordBytes(r), expected);
        }
        else
        {
            // Rebuilt from the older arrangement of the first 120 bytes.
            EXPECT_EQ(r.positionTimeFactor, 1.0);
            EXPECT_EQ(r.positionMaximum, 1.0);
            EXPECT_EQ(r.heightMaximum, 1.0);
            EXPECT_EQ(r.options, 0x1100u);   // words at 44, 56, 72, 88, 104 are not 1
            EXPECT_EQ(r.heightErrorSd, 1.0); // the old value at 112 was the height maximum
            // This field lies outside the rebuilt part, so its stored value comes through.
            EXPECT_EQ(r.speedNoiseSd, stored.speedNoiseSd);
        }
    }
}

// Writes old records by raw offset, with mostly distinct values, so that a loaded field shows
// which stored value it came from. The result is also normalised, so some expected values are
// repaired ones.
TEST(FiltDefList, OlderLayoutsAreConverted)
{
    SetUnit(UNIT_METERS);
    // Block 20: 136-byte records.
    Bytes v0(136, 0);
    PutAt(v0, 0, int32_t(2));
    PutAt(v0, 4, int32_t(3));
    PutAt(v0, 8, int32_t(5));
    PutAt(v0, 16, 0.5);
    PutAt(v0, 24, int32_t(1));
    PutAt(v0, 40, int32_t(1));
    PutAt(v0, 48, 0.3);
    PutAt(v0, 64, 0.7);
    PutAt(v0, 72, int32_t(11000001));
    PutAt(v0, 76, int32_t(1));
    PutAt(v0, 80, int32_t(-7)); // neither an id nor "none"
    PutAt(v0, 88, 0.4);
    PutAt(v0, 96, int32_t(20));
    PutAt(v0, 104, 7.0);
    PutAt(v0, 112, 50.0);
    PutAt(v0, 120, 2.0);
    PutAt(v0, 132, int32_t(13000001));
    {
        FilterFile f;
        auto in = f.Open(BlockImage(20, v0));
        CFiltDefList list;
        ASSERT_EQ(list.ReadBlock(*in, FALSE), 1);
        ASSERT_EQ(list.GetCount(), 1);
        const sFiltDef& r = *list.GetAt(0);
        EXPECT_EQ(r.computationId, 2);
        EXPECT_EQ(r.objectId, 3);
        EXPECT_EQ(r.dynamicModel, 5);
        EXPECT_EQ(r.positionNoise, 0.5);
        EXPECT_EQ(r.options, 0x110Eu); // course observation drops the object heading
        EXPECT_EQ(r.headingNoiseSd, 0.7);
        // One old deviation, 0.7 at offset 64, feeds heading and course, just as 0.3 at offset 48
        // feeds both speeds.
        EXPECT_EQ(r.courseNoiseSd, 0.7);
        EXPECT_EQ(r.speedNoiseSd, 0.3);
        EXPECT_EQ(r.vertSpeedNoiseSd, 0.3);
        EXPECT_EQ(r.courseObs, 11000001);
        // The stored -7 turns into the value for none, which is -2 here but 0 in sogObs below.
        EXPECT_EQ(r.speedObs, -2);
        EXPECT_EQ(r.vertSpeedObs, 13000001);
        // This layout gives the secondary observations the same ids as the primary ones.
        EXPECT_EQ(r.cogObs, 11000001);
        EXPECT_EQ(r.sogObs, 0);
        EXPECT_EQ(r.thirdObs, 13000001);
        EXPECT_EQ(r.positionCount, 20);
        // Half the position count, 20 / 2.
        EXPECT_EQ(r.rotCount, 10);
        EXPECT_EQ(r.positionThreshold, 0.4);
        EXPECT_EQ(r.predictionFlags, 0x2101u);
        EXPECT_EQ(r.startPredictionAge, 7.0);
        EXPECT_EQ(r.stopPredictionAge, 50.0);
        EXPECT_EQ(r.predictionInterval, 2.0);
    }

    // Block 32: 152-byte records of layouts 1.0 and 2.0.
    Bytes v12(152, 0);
    PutAt(v12, 4, uint16_t(2));
    PutAt(v12, 8, int32_t(6));
    PutAt(v12, 12, int32_t(1));
    PutAt(v12, 16, int32_t(2));
    PutAt(v12, 24, 0.3);
    PutAt(v12, 40, 0.9);
    PutAt(v12, 48, int32_t(1));
    PutAt(v12, 56, 0.2);
    PutAt(v12, 64, int32_t(0));
    PutAt(v12, 72, 0.6);
    PutAt(v12, 80, int32_t(11000002));
    PutAt(v12, 84, int32_t(12000002));
    PutAt(v12, 88, 4.0);
    PutAt(v12, 96, int32_t(11000003));
    PutAt(v12, 100, int32_t(12000003));
    PutAt(v12, 104, 0.2);
    PutAt(v12, 112, int32_t(1));
    PutAt(v12, 116, int32_t(1));
    PutAt(v12, 120, 10.0);
    PutAt(v12, 128, 5.0);
    PutAt(v12, 136, 0.5);
    Bytes v1 = v12;
    PutAt(v1, 4, uint16_t(1 | (7 << 8))); // the high byte of an older layout counts as 0
    PutAt(v1, 12, int32_t(2));
    // Both records share one block, so the layout has to be chosen for each record by its own
    // version.
    Bytes payload = v12;
    payload.insert(payload.end(), v1.begin(), v1.end());
    FilterFile f;
    auto in = f.Open(BlockImage(32, payload));
    CFiltDefList list;
    ASSERT_EQ(list.ReadBlock(*in, TRUE), 1);
    ASSERT_EQ(list.GetCount(), 2);
    const sFiltDef& v2r = *list.Find(6, 1);
    EXPECT_EQ(v2r.dynamicModel, 2);
    EXPECT_EQ(v2r.options, 0x1104u);
    EXPECT_EQ(v2r.headingNoiseSd, 0.9);
    EXPECT_EQ(v2r.courseNoiseSd, 0.6);
    EXPECT_EQ(v2r.speedNoiseSd, 0.2);
    EXPECT_EQ(v2r.courseObs, 11000002);
    EXPECT_EQ(v2r.speedObs, 12000002);
    // One stored limit, 4.0 at offset 88, fills both rejection fields.
    EXPECT_EQ(v2r.speedRejection, 4.0);
    EXPECT_EQ(v2r.vertSpeedRejection, 4.0);
    EXPECT_EQ(v2r.cogObs, 11000003);
    EXPECT_EQ(v2r.sogObs, 12000003);
    EXPECT_EQ(v2r.positionCount, 2); // 1 is below the minimum
    EXPECT_EQ(v2r.rotCount, 5);      // half of 1 is 0
    EXPECT_EQ(v2r.predictionFlags, 0x2101u);
    EXPECT_EQ(v2r.stopPredictionAge, 60.0); // below the start age
    EXPECT_EQ(v2r.predictionInterval, 0.5);

    const sFiltDef& v1r = *list.Find(6, 2);
    // The stored bytes differ from the first record just in version and object, yet layout 1.0
    // turns model 2 into 4, takes the heading noise from offset 72 (0.6) instead of 40 (0.9) and
    // sets the course option too.
    EXPECT_EQ(v1r.dynamicModel, 4);
    EXPECT_EQ(v1r.headingNoiseSd, 0.6);
    EXPECT_EQ(v1r.options, 0x1104u | kFiltAddCourse);
}

// The payloads for block 32 each begin with a whole record followed by a partial one. A read adds
// the complete block or nothing, so the good record must not appear and the count stays at 1 for
// the record added beforehand.
TEST(FiltDefList, DamagedBlocksStopTheRead)
{
    const Bytes full = RecordBytes(Filter(1, 1));
    struct Case
    {
        const char* what;
        Bytes payload;
        int count;
    };
    Bytes cut = full;
    cut.insert(cut.end(), full.begin(), full.begin() + 100);
    Bytes shortHead = full;
    // Six bytes end right behind the version word at offset 4, so the version is there but the
    // header is not complete.
    shortHead.insert(shortHead.end(), full.begin(), full.begin() + 6);
    Bytes shortOld = full;
    // Records of version 2 take 152 bytes, so 140 is 12 short.
    Bytes old(140, 0);
    PutAt(old, 4, uint16_t(2));
    shortOld.insert(shortOld.end(), old.begin(), old.end());
    for (const Case& c : {Case{"record cut short", cut, 1}, Case{"header cut short", shortHead, 1},
                          Case{"older record cut short", shortOld, 1}})
    {
        // The list keeps what it held before, and nothing of the damaged block.
        FilterFile f;
        auto in = f.Open(BlockImage(32, c.payload));
        CFiltDefList list;
        Add(list, Filter(7, 7));
        EXPECT_EQ(list.ReadBlock(*in, TRUE), 0) << c.what;
        ASSERT_EQ(list.GetCount(), c.count) << c.what;
        EXPECT_EQ(RecordBytes(*list.GetAt(0)), RecordBytes(Filter(7, 7))) << c.what;
    }
    FilterFile f;
    // One byte short of the 136 that a block 20 record needs.
    auto in = f.Open(BlockImage(20, Bytes(135, 0)));
    CFiltDefList list;
    EXPECT_EQ(list.ReadBlock(*in, FALSE), 0);
    EXPECT_TRUE(list.IsEmpty());
}

// One observation can have several filter records under different keys: FindByObsId gives the
// first, FindByKey the one with the given key, and SetActive changes them all.
TEST(ObsFiltDefList, FindActivateAndCompare)
{
    CObsFiltDefList list;
    Add(list, ObsFilter(1, 11000001));
    Add(list, ObsFilter(2, 11000001, 2));
    Add(list, ObsFilter(1, 12000001));
    EXPECT_EQ(list.FindByObsId(11000001), list.GetAt(0));
    EXPECT_EQ(list.FindByObsId(0), nullptr);
    EXPECT_EQ(list.FindByKey(2, 11000001), list.GetAt(1));
    EXPECT_EQ(list.FindByKey(0, 11000001), nullptr);
    EXPECT_EQ(list.FindByKey(2, -1), nullptr);

    list.SetActive(11000001, TRUE);
    EXPECT_EQ(list.GetAt(0)->flags & kObsFiltActive, kObsFiltActive);
    EXPECT_EQ(list.GetAt(1)->flags & kObsFiltActive, kObsFiltActive);
    EXPECT_EQ(list.GetAt(2)->flags & kObsFiltActive, 0);
    list.SetActive(11000001, FALSE);
    EXPECT_EQ(list.GetAt(0)->flags, 0);

    CObsFiltDefList copy(&list);
    EXPECT_EQ(copy.Compare(list), 0);
    copy.GetAt(2)->parameter = -1.0; // high word 0xBFF00000 above 0
    EXPECT_EQ(copy.Compare(list), 1);
    copy.GetAt(2)->key = 3;
    EXPECT_EQ(copy.Compare(list), 999);
    Add(copy, ObsFilter(4, 1));
    // Four records against three: the count answers first here too, although key 3 has no
    // counterpart.
    EXPECT_EQ(copy.Compare(list), 1);

    // Records made by the document have key 0 and never compare equal.
    CObsFiltDefList a, b;
    Add(a, ObsFilter(0, 11000001));
    Add(b, ObsFilter(0, 11000001));
    EXPECT_EQ(a.Compare(b), 999);
}

TEST(ObsFiltDefList, BlockRoundTripAndCutRecords)
{
    FilterFile f;
    CObsFiltDefList list;
    Add(list, ObsFilter(1, 11000001));
    Add(list, ObsFilter(2, 12000001));
    const Bytes image = WriteBlockImage(f.dir, "o.db", [&](CFile& file) { EXPECT_EQ(list.WriteBlock(file), 1); });
    EXPECT_EQ(BlockType(image), 19u);
    EXPECT_EQ(BlockData(image).size(), 2 * sizeof(sObsFiltDef));
    {
        auto in = f.Open(image);
        CObsFiltDefList back;
        EXPECT_EQ(back.ReadBlock(*in), 1);
        EXPECT_EQ(back.Compare(list), 0);
    }
    Bytes data = BlockData(image);
    // The first 72 bytes are a whole record, and the 40 after them are the start of the second.
    data.resize(72 + 40);
    auto in = f.Open(BlockImage(19, data));
    CObsFiltDefList back;
    EXPECT_EQ(back.ReadBlock(*in), 0);
    EXPECT_EQ(back.GetCount(), 0); // the whole record before the cut one stays out too
}

// One buffer carries both lists in separate blocks, addressed by the types 1 and 2. The blocks are
// added before a list is written, and the lock is held until the last read is done.
TEST(FilterDefIpc, ListsTravelThroughSharedMemory)
{
    CIpcBuffer buffer(FilterUniqueName("IPC"), 1);
    ASSERT_TRUE(buffer.Lock());
    const int types[] = {1, 2};
    // Room for four records in each block, more than the two and one written, so the reader has to
    // go by the stored record count and not by the block size.
    const int sizes[] = {int(4 * sizeof(sFiltDef)), int(4 * sizeof(sObsFiltDef))};
    const int recordSizes[] = {int(sizeof(sFiltDef)), int(sizeof(sObsFiltDef))};
    ASSERT_NE(buffer.AddBlocks(2, types, sizes, recordSizes), 0);

    CFiltDefList filters;
    Add(filters, Filter(1, 1));
    Add(filters, Filter(1, 2));
    filters.GetAt(1)->priority = -1;
    EXPECT_EQ(filters.WriteToIpc(buffer, 1), 1);
    // The count is asked for by block index, starting at 0, while the lists name the block by its
    // type, so index 0 is type 1.
    EXPECT_EQ(buffer.GetBuffer().GetRecordCount(0), 2u);
    CFiltDefList back;
    EXPECT_EQ(back.ReadFromIpc(buffer, 1), 1);
    EXPECT_EQ(back.Compare(filters), 0);

    CObsFiltDefList obs;
    Add(obs, ObsFilter(1, 11000001));
    obs.WriteToIpc(buffer, 2);
    CObsFiltDefList obsBack;
    obsBack.ReadFromIpc(buffer, 2);
    EXPECT_EQ(obsBack.Compare(obs), 0);
    ASSERT_TRUE(buffer.Unlock());
}
