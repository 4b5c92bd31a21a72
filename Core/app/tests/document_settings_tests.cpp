// The document's settings on their own, without a document: what the
// program's registry key gives them and what they give back to it.
#include <gtest/gtest.h>

#include <string>

#include "Core/app/DocumentSettings.h"
#include "libraries/core/RUXRegistry.h"

using Rux::App::CDocumentSettings;
using Rux::App::kDocRegistryComponent;
using Rux::App::kDocRegistryProduct;

namespace
{
void DeleteDocRegistryValues()
{
    CRUXRegistry reg(kDocRegistryProduct, kDocRegistryComponent);
    for (const char* name :
         {"Storage Database", "Common Offset SDs", "Sync Tide Settings", "Sync Pressure To Depth Settings",
          "Sync Approximate Position", "Maximum Draft Sensor Count", "Lat Approximate Position",
          "Lon Approximate Position", "Format Approximate Position", "Computation Status Online Slow Replay",
          "Computation Status Full Speed Replay", "Maximum Filter Prediction Time", "AreaBlockingMaxPolygonSection"})
        reg.DeleteValue(name);
}
} // namespace

// What one part writes another reads back, the storage path with it; a
// read of a key without values keeps what the part held, not the defaults
// (each open reads the key again over what the last one left).
TEST(DocumentSettings, RegistryValuesGoBackAndForthAndMissingOnesKeepWhatWasHeld)
{
    DeleteDocRegistryValues();
    std::string storage = "/survey/store.db";
    CDocumentSettings written(storage);
    auto& values = written.RegistrySettings();
    values.commonOffsetSDs = 1;
    values.syncTideSettings = 0;
    values.maximumDraftSensorCount = 7;
    values.latApproximatePosition = 51.25;
    values.lonApproximatePosition = -3.5;
    values.formatApproximatePosition = 3;
    values.computationStatusFullSpeedReplay = 2;
    values.maximumFilterPredictionTime = 2.5;
    values.areaBlockingMaxPolygonSection = 80;
    written.WriteRegistrySettings();

    std::string readStorage;
    CDocumentSettings read(readStorage);
    read.ReadRegistrySettings();
    const auto& back = read.RegistrySettings();
    EXPECT_EQ(readStorage, storage);
    EXPECT_EQ(back.commonOffsetSDs, 1);
    EXPECT_EQ(back.syncTideSettings, 0);
    EXPECT_EQ(back.syncPressureToDepthSettings, 1);
    EXPECT_EQ(back.maximumDraftSensorCount, 7);
    EXPECT_EQ(back.latApproximatePosition, 51.25);
    EXPECT_EQ(back.lonApproximatePosition, -3.5);
    EXPECT_EQ(back.formatApproximatePosition, 3);
    EXPECT_EQ(back.computationStatusFullSpeedReplay, 2u);
    EXPECT_EQ(back.maximumFilterPredictionTime, 2.5);
    EXPECT_EQ(back.areaBlockingMaxPolygonSection, 80u);

    DeleteDocRegistryValues();
    read.ReadRegistrySettings();
    EXPECT_EQ(readStorage, storage);
    EXPECT_EQ(read.RegistrySettings().maximumDraftSensorCount, 7);
    EXPECT_EQ(read.RegistrySettings().latApproximatePosition, 51.25);
}
