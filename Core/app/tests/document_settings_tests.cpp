// The document's settings on their own, without a document: what the
// program's registry key gives them and what they give back to it.
#include <gtest/gtest.h>

#include <string>

#include "Core/app/DocumentSettings.h"
#include "Core/app/tests/doc_registry_values.h"

using doctest_registry::ClearDocRegistry;
using Rux::App::CDocumentSettings;

// What one part writes another reads back, the storage path with it; a
// read of a key without values keeps what the part held, not the defaults
// (each open reads the key again over what the last one left).
TEST(DocumentSettings, RegistryValuesGoBackAndForthAndMissingOnesKeepWhatWasHeld)
{
    ClearDocRegistry();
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

    ClearDocRegistry();
    read.ReadRegistrySettings();
    EXPECT_EQ(readStorage, storage);
    EXPECT_EQ(read.RegistrySettings().maximumDraftSensorCount, 7);
    EXPECT_EQ(read.RegistrySettings().latApproximatePosition, 51.25);
}
