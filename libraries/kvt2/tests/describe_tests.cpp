// The record listing texts, against the texts tools/describe_ref.py formats
// for records written by the layout references.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "libraries/core/Archive.h"
#include "libraries/core/Json.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/tests/reference.h"

using namespace Rux::KVT2;

namespace
{

// Runs the reference script on the first call and keeps its answer for the rest of the program, so
// the tests that loop over the cases share one run. Each case holds a type, a version, the
// record's bytes as hex and the expected text.
const ::Json::Value& DescribeCases()
{
    static const ::Json::Value cases = kvt2_test::RunReferenceTool("describe_ref.py");
    return cases;
}

// Uses a new FileFormat for each call, so no state passes from one record to the next. The
// metadata it fills in is dropped, as only the text is compared.
std::string Describe(uint16_t type, uint8_t version, const std::vector<char>& bytes)
{
    ::Json::Value meta;
    return FileFormat().Describe(type, version, bytes, meta);
}

} // namespace

TEST(RecordText, EveryRecordTypeAsTheReferenceFormatsIt)
{
    const ::Json::Value& cases = DescribeCases();
    ASSERT_TRUE(cases.isArray());
    // Without a minimum, an empty or shortened list would let the loop below pass after checking
    // little or nothing.
    ASSERT_GE(cases.size(), 14u);
    for (const ::Json::Value& c : cases)
    {
        SCOPED_TRACE(c["name"].asString());
        EXPECT_EQ(
            Describe(uint16_t(c["type"].asInt()), uint8_t(c["version"].asInt()), kvt2_test::Hex(c["hex"].asString())),
            c["text"].asString());
    }
}

TEST(RecordText, SpatialIndexShowsItsRootAndDistinctPointers)
{
    SpatialIndex index;
    // 300 points over 1 km x 400 m; record indexes repeat, so 75 distinct pointers.
    for (uint32_t i = 0; i < 300; ++i)
        index.AddPoint(1000.0 + (i * 37 % 1000), 5000.0 + (i * 53 % 400), FilePointer{1, 2, i % 75});
    index.Finalize();
    std::vector<char> bytes = kvt2_test::Save(index);
    // The tree chooses its own root bounds, so the expected text is built from a loaded copy. The
    // four assertions first make sure that these bounds enclose the points, which reach at most
    // 1999 east and 5399 north.
    SpatialIndex loaded;
    Rux::deserialize_from_bytes(loaded, bytes);
    const QTBounds& b = loaded.Root().bounds;
    ASSERT_LE(b[0], 1000.0);
    ASSERT_LE(b[1], 5000.0);
    ASSERT_GE(b[2], 1999.0);
    ASSERT_GE(b[3], 5399.0);
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "Spatial index\n\nBounds: (%.2f, %.2f) to (%.2f, %.2f)\nSpan E-W: %.2f  Span N-S: %.2f\n\nNumber "
                  "of file pointers: 75\n",
                  b[0], b[1], b[2], b[3], b[2] - b[0], b[3] - b[1]);
    EXPECT_EQ(Describe(kSpatialIndexRecord, 1, bytes), expected);
}

TEST(RecordText, SurveyLinesUnknownTypesAndCutRecords)
{
    EXPECT_EQ(Describe(kSurveyLineRecord, 1, kvt2_test::Save(CSurveyLine())),
              "Format View not implemented for this record yet");
    // Empty bytes are enough here: an unknown type is answered before anything is read from the
    // record.
    for (uint16_t type : {0, 10, 23, 24, 2010})
        EXPECT_EQ(Describe(type, 1, {}), "Unknown packet type") << type;
    // A record cut short raises the reader's archive error to the caller.
    for (const ::Json::Value& c : DescribeCases())
    {
        std::vector<char> bytes = kvt2_test::Hex(c["hex"].asString());
        // Half of each valid record is cut off, so the reader must run out of bytes whatever the
        // type.
        bytes.resize(bytes.size() / 2);
        EXPECT_THROW(Describe(uint16_t(c["type"].asInt()), uint8_t(c["version"].asInt()), bytes),
                     Rux::IArchiveException)
            << c["name"].asString();
    }
}
