/*
 * Builds the inputs of the line information tests and reads their output back as text. A test adds
 * computations made of NodeResult records to a FilterResults, hands its buffer to the code under
 * test, and then runs DecodeSteered on the published mapping and picks lines by prefix. AddVessels
 * and EastLine supply the matching objects, nodes, computation and survey lines. The vessel nodes,
 * the computation id and the course used here fit together, so a change to one alters the values
 * the tests expect.
 */
#pragma once
// The pieces of the line information tests: a position filter's result
// buffer written as the filter writes it, node results, lines to follow, two
// vessels, and the independent decoder of the published mapping.
#include "Core/worker/tests/worker_fixture.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace line_offset_fixture
{
using Rux::Results::sPositionResult;
using Rux::Results::sResultHeader;

inline std::string DecodeSteered(const std::string& bufferName)
{
    const std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/steered_decode.py '" +
                                Rux::Win32::ObjectPath("map", bufferName + "_MNGT") + "'";
    return worker_fixture::CommandOutput(command);
}

inline std::vector<std::string> SteeredLinesStartingWith(const std::string& decoded, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(decoded);
    std::string line;
    // The prefix counts only at the start of a line, and lines keep their decoded order, so a
    // caller may index the result by record.
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// A position filter's result buffer: per computation a header block and a
// block of node results.
class FilterResults
{
public:
    explicit FilterResults(const std::string& name) : buffer(CString(name.c_str()), 1) {}
    void Add(int computationId, const SYSTEMTIME& time, const std::vector<sPositionResult>& nodes)
    {
        // The assertion leaves the function on failure, which needs a void return type, so nothing
        // is written without the lock.
        ASSERT_TRUE(buffer.Lock());
        const int types[2] = {41, 42};
        const int sizes[2] = {int(sizeof(sResultHeader)), int(nodes.size() * sizeof(sPositionResult))};
        const int records[2] = {int(sizeof(sResultHeader)), int(sizeof(sPositionResult))};
        buffer.AddBlocks(2, types, sizes, records);
        // This index counts from 0, while WriteRecord counts blocks and records from 1. The first
        // Add gets header 0 and writes blocks 1 and 2; the second gets header 2 and writes blocks
        // 3 and 4.
        const uint32_t header = buffer.GetBuffer().GetBlockCount() - 2;
        sResultHeader h{};
        h.time = time;
        h.computationId = computationId;
        buffer.WriteRecord(int(header) + 1, 1, &h);
        buffer.GetBuffer().SetRecordCount(header, 1);
        for (size_t i = 0; i < nodes.size(); ++i)
            buffer.WriteRecord(int(header) + 2, int(i) + 1, &nodes[i]);
        buffer.GetBuffer().SetRecordCount(header + 1, uint32_t(nodes.size()));
        buffer.Unlock();
    }
    // Block and record count from 1, so the first computation's nodes are in block 2. Only the
    // status changes; the result time stays, which lets a test offer an altered result under an
    // old time.
    void SetStatus(int block, int record, int32_t status)
    {
        ASSERT_TRUE(buffer.Lock());
        sPositionResult r;
        buffer.ReadRecord(block, record, &r);
        r.status = status;
        buffer.WriteRecord(block, record, &r);
        buffer.Unlock();
    }
    CIpcBuffer buffer;
};

inline sPositionResult NodeResult(int node, int32_t status, double e, double n, const SYSTEMTIME& time)
{
    sPositionResult r = sPositionResult::Default();
    r.nodeId = node;
    r.status = status;
    r.easting = e;
    r.northing = n;
    r.time = time;
    // Course 90 runs along an EastLine, so the whole 2 m/s counts as speed along the line.
    r.speed = 2.0f;
    r.course = 90.0f;
    return r;
}

// Two vessels: object 10 (priority 0, reference node 1) and object 20
// (priority 1, reference node 2); one computation (id 9, priority 0).
inline void AddVessels(CObjDefList& objects, CNodeDefList& nodes, CAdjDefList& computations)
{
    for (auto [id, priority, node] : {std::array<int, 3>{10, 0, 1}, std::array<int, 3>{20, 1, 2}})
    {
        auto object = CObjDefList::NewRecord();
        object->id = id;
        object->priority = priority;
        object->referenceNode = node;
        objects.Adopt(std::move(object));
        auto n = CNodeDefList::NewRecord();
        n->id = node;
        n->objectId = id;
        nodes.Adopt(std::move(n));
    }
    auto* computation = new CAdjustDef(9, CString("Main"));
    computation->Record().status = 0;
    computation->Record().priority = 0;
    computations.AddTail(computation);
}

inline CSurveyLine EastLine(const char* name, int type, double y)
{
    sLineInfo info;
    info.fileName = "/lines/plan.ylm";
    info.lineName = name;
    info.recordNumber = 1;
    CSurveyLine line(info);
    // The point lies at easting 1000; every other type becomes a straight section from easting 0
    // to 1000 at the same northing.
    if (type == CSurveyLine::Point)
        line.SetPoint(1000, y, 0, 0, 0, 0);
    else
        line.SetSection(0, y, 0, 1000, y, 0, 0, 1000, 0, 0, 0);
    return line;
}

// The filter buffer's name of one test process.
inline std::string FilterName()
{
    // The process id keeps test processes running at the same time from sharing one buffer.
    return "PF_LOI_" + std::to_string(::getpid());
}
} // namespace line_offset_fixture
