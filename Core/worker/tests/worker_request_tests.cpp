// The request names against the bits of the request mask: the document's
// request words and the worker's dispatch keep the bytes they always had, so
// every name must stand for the bit it always stood for.
#include "Core/worker/WorkerRequest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

namespace
{
using Rux::Worker::WorkerRequest;

// A bare number is no request: it does not convert, in either direction.
static_assert(!std::is_convertible_v<uint64_t, WorkerRequest>);
// Literals such as 0x80 have type int, so this catches the likeliest slip; a number has to go
// through RequestFromBits to become a request.
static_assert(!std::is_convertible_v<int, WorkerRequest>);
static_assert(!std::is_convertible_v<WorkerRequest, uint64_t>);
// The mask needs 64 bits because TideManager sits at bit 33, beyond what a 32-bit type can hold.
static_assert(std::is_same_v<std::underlying_type_t<WorkerRequest>, uint64_t>);
} // namespace

// Walks a table of name, bit and text, and checks each row in both directions between request and
// number as well as its printed form. The table is written by hand, so a new request is covered
// only once it has a row here.
TEST(WorkerRequest, EachNameIsTheBitOfTheRequestMask)
{
    struct Case
    {
        WorkerRequest request;
        uint64_t bit;
        const char* name;
    };
    const Case cases[] = {
        {WorkerRequest::None, 0, "None"},
        {WorkerRequest::Computations, 0x1, "Computations"},
        {WorkerRequest::FilterDefinitions, 0x2, "FilterDefinitions"},
        {WorkerRequest::Objects, 0x4, "Objects"},
        {WorkerRequest::MonitoringAreas, 0x8, "MonitoringAreas"},
        {WorkerRequest::CatenarySettings, 0x10, "CatenarySettings"},
        {WorkerRequest::OutputDefinitions, 0x20, "OutputDefinitions"},
        {WorkerRequest::Echosounders, 0x40, "Echosounders"},
        {WorkerRequest::StorageAndSession, 0x80, "StorageAndSession"},
        {WorkerRequest::FixDefinition, 0x100, "FixDefinition"},
        {WorkerRequest::ClosureDefinition, 0x200, "ClosureDefinition"},
        {WorkerRequest::AnchorSettings, 0x400, "AnchorSettings"},
        {WorkerRequest::Play, 0x800, "Play"},
        {WorkerRequest::Stop, 0x1000, "Stop"},
        {WorkerRequest::Pause, 0x2000, "Pause"},
        {WorkerRequest::Record, 0x4000, "Record"},
        {WorkerRequest::SocketServer, 0x8000, "SocketServer"},
        {WorkerRequest::Calibrations, 0x10000, "Calibrations"},
        {WorkerRequest::RestoreDisplaySet, 0x20000, "RestoreDisplaySet"},
        {WorkerRequest::NewDeviceSettings, 0x40000, "NewDeviceSettings"},
        {WorkerRequest::EventDefinitions, 0x80000, "EventDefinitions"},
        {WorkerRequest::Backup, 0x100000, "Backup"},
        {WorkerRequest::ResetSystemIO, 0x200000, "ResetSystemIO"},
        {WorkerRequest::ResetComputations, 0x400000, "ResetComputations"},
        {WorkerRequest::ResetPositionFilters, 0x800000, "ResetPositionFilters"},
        {WorkerRequest::SplitRecording, 0x1000000, "SplitRecording"},
        {WorkerRequest::TugPosition, 0x2000000, "TugPosition"},
        {WorkerRequest::VelocityProfile, 0x4000000, "VelocityProfile"},
        {WorkerRequest::Nodes, 0x8000000, "Nodes"},
        {WorkerRequest::Observations, 0x10000000, "Observations"},
        {WorkerRequest::Systems, 0x20000000, "Systems"},
        {WorkerRequest::DisplayOptions, 0x40000000, "DisplayOptions"},
        // The one request of the high word: bit 1 of it.
        {WorkerRequest::TideManager, 0x200000000ull, "TideManager"},
    };
    // Collects the bits of the rows already visited. None adds 0 and so can never clash with
    // another row.
    uint64_t seen = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(Rux::Worker::RequestBits(c.request), c.bit) << c.name;
        EXPECT_EQ(Rux::Worker::RequestFromBits(c.bit), c.request) << c.name;
        EXPECT_EQ(Rux::Worker::ToString(c.request), c.name);
        // No two names share a bit.
        EXPECT_EQ(seen & c.bit, 0u) << c.name;
        // Must follow the overlap check: added earlier, every nonzero bit would clash with itself.
        seen |= c.bit;
    }
}

TEST(WorkerRequest, SetsCombineAndPrintByName)
{
    // 0x80 | 0x4000 gives the 0x4080 expected below.
    const WorkerRequest record = WorkerRequest::StorageAndSession | WorkerRequest::Record;
    EXPECT_EQ(Rux::Worker::RequestBits(record), 0x4080u);
    EXPECT_TRUE(Has(record, WorkerRequest::Record));
    // Has asks for at least one shared bit, not all of them: Record | Stop is 0x5000, and 0x5000 &
    // 0x4080 leaves 0x4000, although Stop is not in the set.
    EXPECT_TRUE(Has(record, WorkerRequest::Record | WorkerRequest::Stop));
    EXPECT_FALSE(Has(record, WorkerRequest::Stop));
    // Removing a request is an AND with its complement: 0x4080 without 0x4000 is 0x80.
    EXPECT_EQ(record & ~WorkerRequest::Record, WorkerRequest::StorageAndSession);
    EXPECT_FALSE(Any(WorkerRequest::None));

    WorkerRequest built = WorkerRequest::None;
    built |= WorkerRequest::ClosureDefinition;
    built |= WorkerRequest::FixDefinition;
    EXPECT_EQ(Rux::Worker::RequestBits(built), 0x300u);
    // Keeps only what both sides share: 0x300 & 0x100 is 0x100, so ClosureDefinition drops out.
    built &= WorkerRequest::FixDefinition;
    EXPECT_EQ(built, WorkerRequest::FixDefinition);

    // In the bits' order; bits without a name keep their value.
    EXPECT_EQ(Rux::Worker::ToString(record), "StorageAndSession|Record");
    // Bit 31 lies between DisplayOptions (bit 30) and TideManager (bit 33) and has no name, so it
    // is printed as hexadecimal after the named part.
    EXPECT_EQ(Rux::Worker::ToString(Rux::Worker::RequestFromBits(0x80000080ull)), "StorageAndSession|0x80000000");
    std::ostringstream printed;
    // GoogleTest calls PrintTo to show a value in a failure message. TideManager is given first
    // here, yet Play (0x800) is printed first because its bit is lower.
    Rux::Worker::PrintTo(WorkerRequest::TideManager | WorkerRequest::Play, &printed);
    EXPECT_EQ(printed.str(), "Play|TideManager");
}
