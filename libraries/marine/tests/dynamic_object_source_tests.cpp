// The dynamic-object source of the emergency hoist over a real result buffer
// written as the position filter writes it: the object's outline (the convex
// hull of its shapes) placed by its reference node's result against a python
// reference, movement within and beyond the tolerances, the failures (no
// object, an empty buffer, no acceptable result) and the source made by the
// factory feeding an alarm provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/canvas/Shape.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/marine/DredgingEMHoist.h"

using namespace Rux::Dredging;
using Rux::Results::sNodeResult;

namespace
{
constexpr int kDynamicObjectId = 4;
constexpr int kDynamicReferenceNode = 12;
constexpr int kDynamicComputation = 3;

struct sDynamicRecorder : public DredgingEMHoistAlarmProvider
{
    IntrusionZoneList& Zones() { return m_errorZones; }
};

// Shapes in the object's frame: an L-shaped hull (concave) with a point on
// its lower edge, and a bow triangle ahead of it.
const std::vector<std::vector<sVertex>> kDynamicShapes = {
    {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {3, 5, 0}, {3, 20, 0}, {0, 20, 0}},
    {{0, 20, 0}, {1.5f, 26, 0}, {3, 20, 0}},
};

struct sDynamicPose
{
    double easting, northing, height;
    float heading, pitch, roll, convergence;
};

class DynamicObjectSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        name.Format("EMHOIST_POS_%d_%s", int(getpid()),
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        AddObject(kDynamicObjectId, "Cutter head", kDynamicShapes);
        auto* computation = new CAdjustDef(kDynamicComputation, "Primary");
        computation->Record().status = 0;
        computation->Record().priority = 0;
        computations.AddTail(computation);
        writer = std::make_unique<CIpcBuffer>(name, 1);
    }

    // An object on the reference node whose full record (number at byte 40)
    // holds its shape points.
    void AddObject(int id, const char* objectName, const std::vector<std::vector<sVertex>>& shapes)
    {
        auto object = CObjDefList::NewRecord();
        object->id = id;
        std::snprintf(object->name, sizeof object->name, "%s", objectName);
        object->referenceNode = kDynamicReferenceNode;
        objects.Adopt(std::move(object));
        std::vector<BYTE> full(28080, 0);
        const int32_t number = id;
        std::memcpy(full.data() + 40, &number, 4);
        headers.AddRecord(166, int(full.size()), full.data(), -1);
        std::vector<sShapePoint> points;
        for (const auto& shape : shapes)
            for (size_t i = 0; i < shape.size(); ++i)
            {
                const sShapeRecord r{shape[i].x, shape[i].y, shape[i].z, i == 0 ? 1 : 0, 0, 0, 0};
                sShapePoint p;
                std::memcpy(p.bytes.data(), &r, sizeof r);
                points.push_back(p);
            }
        headers.SetObjectShape(id, points);
    }

    // The position filter's buffer: the computation's header block and its
    // node records (the object's reference node among others).
    void Publish(const sDynamicPose& pose, int32_t status = 0)
    {
        Rux::MultiIPCBuffer& shared = writer->GetBuffer();
        ASSERT_TRUE(writer->Lock());
        shared.RemoveBlocksFrom(0);
        const int types[] = {int(Rux::Results::kResultHeaderBlockType), int(Rux::Results::kPositionResultBlockType)};
        const int sizes[] = {int(sizeof(Rux::Results::sResultHeader)), int(2 * sizeof(sNodeResult))};
        const int recordSizes[] = {int(sizeof(Rux::Results::sResultHeader)), int(sizeof(sNodeResult))};
        writer->AddBlocks(2, types, sizes, recordSizes);
        Rux::Results::sResultHeader head{};
        head.computationId = kDynamicComputation;
        writer->WriteRecord(1, 1, &head);
        shared.SetRecordCount(0, 1);
        sNodeResult other = sNodeResult::Default();
        other.nodeId = kDynamicReferenceNode + 1;
        other.status = 0;
        other.easting = -1.0;
        sNodeResult r = sNodeResult::Default();
        r.nodeId = kDynamicReferenceNode;
        r.status = status;
        r.easting = pose.easting;
        r.northing = pose.northing;
        r.height = pose.height;
        r.heading = pose.heading;
        r.pitch = pose.pitch;
        r.roll = pose.roll;
        r.convergence = pose.convergence;
        writer->WriteRecord(2, 1, &other);
        writer->WriteRecord(2, 2, &r);
        shared.SetRecordCount(1, 2);
        writer->Unlock();
    }

    std::unique_ptr<CDredgingEMHoistObjectProviderObject> Source(int objectId = kDynamicObjectId)
    {
        return std::make_unique<CDredgingEMHoistObjectProviderObject>(name, objectId, &objects, &computations, &headers,
                                                                      0.1, 1.0, "zones.ylmline");
    }

    CString name;
    std::unique_ptr<CIpcBuffer> writer;
    CObjDefList objects;
    CAdjDefList computations;
    CHdrList headers;
};

std::vector<CRealPolygon::sRealPoint> DynamicReference(const sDynamicPose& pose)
{
    std::string command = std::string(RUX_PYTHON3) + " " + RUX_MARINE_TOOLS + "/dynamic_object_reference.py";
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, " %.17g %.17g %.9g %.9g %.9g %.9g", pose.easting, pose.northing,
                  double(pose.heading), double(pose.pitch), double(pose.roll), double(pose.convergence));
    command += numbers;
    for (const auto& shape : kDynamicShapes)
    {
        command += " '";
        for (const sVertex& v : shape)
        {
            char triple[96];
            std::snprintf(triple, sizeof triple, "%.9g,%.9g,%.9g ", double(v.x), double(v.y), double(v.z));
            command += triple;
        }
        command += "'";
    }
    std::vector<CRealPolygon::sRealPoint> points;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        double x, y, z;
        while (std::fscanf(p, "%lf %lf %lf", &x, &y, &z) == 3)
            points.emplace_back(x, y, z);
        pclose(p);
    }
    return points;
}
} // namespace

TEST_F(DynamicObjectSource, OutlineIsTheHullOfTheShapesPlacedByTheResult)
{
    const auto source = Source();
    EXPECT_STREQ(source->ZoneHeader().name, "AVOID-Cutter head");
    EXPECT_EQ(source->ZoneHeader().id, 0u);
    // The concave L and the bow: their hull, closed on its first point.
    const CRealPolygon& outline = source->Outline();
    ASSERT_GE(outline.GetCount(), 4);
    EXPECT_EQ(outline[0], outline[outline.GetCount() - 1]);

    const sDynamicPose poses[] = {
        {1000.0, 2000.0, -4.0, 30.0f, 0.0f, 0.0f, 0.0f},
        {512345.25, 6012345.5, 0.0, 359.5f, 2.5f, -3.0f, 1.25f},
        {-20.0, 40.0, 1.0, 10.0f, 0.0f, 0.0f, 15.0f}, // the correction turns the heading below 0
    };
    for (const sDynamicPose& pose : poses)
    {
        Publish(pose);
        sDynamicRecorder reader;
        ASSERT_TRUE(source->ProvideObjects(reader));
        ASSERT_EQ(reader.Zones().size(), 1u);
        const CRealPolygon& placed = reader.Zones()[0].source;
        const std::vector<CRealPolygon::sRealPoint> expected = DynamicReference(pose);
        // shapely's hull: (0, 0), (10, 0), (10, 5), the bow (1.5, 26) and (0, 20); the L's notch, the
        // point on its lower edge and the bow's starboard corner are inside or on it.
        ASSERT_EQ(expected.size(), 5u);
        // Our hull starts elsewhere and closes itself: the same points, each once.
        ASSERT_EQ(placed.GetCount(), int(expected.size()) + 1) << pose.heading;
        EXPECT_EQ(placed[0], placed[placed.GetCount() - 1]);
        for (const auto& e : expected)
        {
            int found = 0;
            for (int i = 0; i + 1 < placed.GetCount(); ++i)
                found += std::fabs(placed[i].x - e.x) < 1e-6 && std::fabs(placed[i].y - e.y) < 1e-6 &&
                         std::fabs(placed[i].z - e.z) < 1e-6;
            EXPECT_EQ(found, 1) << pose.heading << ": " << e.x << " " << e.y;
        }
    }
}

// Movement against the result ProvideObjects last took: within 0.1 m and 1
// degree on every component it is no change; beyond on any one it is.
TEST_F(DynamicObjectSource, ChangeIsMovementBeyondTheTolerances)
{
    const auto source = Source();
    const sDynamicPose base{1000.0, 2000.0, -4.0, 90.0f, 1.0f, 2.0f, 0.5f};
    Publish(base);
    sDynamicRecorder reader;
    ASSERT_TRUE(source->ProvideObjects(reader));
    struct Case
    {
        const char* what;
        sDynamicPose pose;
        bool changed;
    };
    const Case cases[] = {
        {"same", base, false},
        {"0.05 m east and 0.5 degrees of heading",
         {base.easting + 0.05, base.northing, base.height, base.heading + 0.5f, base.pitch, base.roll, 0.5f},
         false},
        {"0.05 m on all axes, 0.5 degrees on all angles",
         {base.easting - 0.05, base.northing + 0.05, base.height + 0.05, base.heading - 0.5f, base.pitch + 0.5f,
          base.roll - 0.5f, 0.5f},
         false},
        {"0.2 m north",
         {base.easting, base.northing + 0.2, base.height, base.heading, base.pitch, base.roll, 0.5f},
         true},
        {"0.2 m down",
         {base.easting, base.northing, base.height - 0.2, base.heading, base.pitch, base.roll, 0.5f},
         true},
        {"1.5 degrees of heading",
         {base.easting, base.northing, base.height, base.heading + 1.5f, base.pitch, base.roll, 0.5f},
         true},
        {"1.5 degrees of roll",
         {base.easting, base.northing, base.height, base.heading, base.pitch, base.roll - 1.5f, 0.5f},
         true},
        {"a new correction only",
         {base.easting, base.northing, base.height, base.heading, base.pitch, base.roll, 9.0f},
         false},
    };
    for (const Case& c : cases)
    {
        Publish(c.pose);
        EXPECT_EQ(source->HasChanged(), c.changed) << c.what;
    }
    // HasChanged keeps the reference; ProvideObjects moves it.
    Publish(cases[3].pose);
    EXPECT_TRUE(source->HasChanged());
    EXPECT_TRUE(source->HasChanged());
    ASSERT_TRUE(source->ProvideObjects(reader));
    EXPECT_FALSE(source->HasChanged());
}

// Without the object, a result or an acceptable one the source answers false
// and hands nothing over.
TEST_F(DynamicObjectSource, NoObjectNoBufferOrNoResultGivesNothing)
{
    sDynamicRecorder reader;
    // An empty buffer: the reader's lock fails.
    const auto early = Source();
    EXPECT_FALSE(early->ProvideObjects(reader));
    EXPECT_FALSE(early->HasChanged());

    const auto unknown = Source(kDynamicObjectId + 1);
    EXPECT_STREQ(unknown->ZoneHeader().name, "");
    EXPECT_EQ(unknown->Outline().GetCount(), 0);
    Publish({1.0, 2.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(unknown->ProvideObjects(reader));
    EXPECT_FALSE(unknown->HasChanged());

    // Status 2: not computed, so not acceptable.
    const auto source = Source();
    Publish({1.0, 2.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f}, sNodeResult::kNotComputed);
    EXPECT_FALSE(source->ProvideObjects(reader));
    EXPECT_TRUE(reader.Zones().empty());
}

// The factory makes the source for type 2, and an alarm provider builds its
// zone from it.
TEST_F(DynamicObjectSource, FactoryMakesTheSourceForAnAlarmProvider)
{
    CDredgingEMHoistProviderSettings settings;
    settings.Type = 2;
    settings.LayerOrObject = kDynamicObjectId;
    settings.FileName = "zones.ylmline";
    sObjectProviderContext context;
    context.resultBufferName = name;
    context.objects = &objects;
    context.computations = &computations;
    context.headers = &headers;
    const auto made = CreateObjectProvider(settings, context);
    auto* source = dynamic_cast<CDredgingEMHoistObjectProviderObject*>(made.get());
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->ZoneHeader().name, "AVOID-Cutter head");

    Publish({1000.0, 2000.0, 0.0, 45.0f, 0.0f, 0.0f, 0.0f});
    sDynamicRecorder provider;
    ASSERT_TRUE(made->ProvideObjects(provider));
    ASSERT_EQ(provider.Zones().size(), 1u);
    EXPECT_STREQ(provider.Zones()[0].name, "AVOID-Cutter head");
    EXPECT_EQ(provider.Zones()[0].source.GetCount(), source->Outline().GetCount());
}

// Shape vertices that are not finite (a damaged database) are passed over:
// the outline is that of the others.
TEST_F(DynamicObjectSource, VerticesThatAreNotFiniteArePassedOver)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<sVertex>> damaged = kDynamicShapes;
    damaged[0].insert(damaged[0].begin() + 2, sVertex{nan, 3, 0});
    damaged[1].push_back(sVertex{4, inf, 0});
    damaged.push_back({{nan, nan, nan}});
    AddObject(kDynamicObjectId + 1, "Damaged", damaged);
    const auto clean = Source();
    const auto source = Source(kDynamicObjectId + 1);
    ASSERT_EQ(source->Outline().GetCount(), clean->Outline().GetCount());
    for (int i = 0; i < clean->Outline().GetCount(); ++i)
        EXPECT_EQ(source->Outline()[i], clean->Outline()[i]) << i;
}
