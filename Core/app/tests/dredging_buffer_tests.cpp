// The document's dredging setup and dredge-head pairs in the multibeam
// module's settings buffer, the setup decoded by an independent reader
// (libraries/marine/tools).
#include "Core/app/tests/chain_fixture.h"

#include "libraries/ipc/ModuleProtocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using chain_fixture::Chain;

// Saves the record to a file, runs the Python decoder on it and collects its key=value lines. If
// the command cannot be started the map stays empty, and each lookup then gives an empty text that
// fails its comparison.
std::map<std::string, std::string> Decode(const std::vector<BYTE>& record, const std::string& dir)
{
    const std::string path = dir + "/dredging.bin";
    // The temporary stream closes at the end of the statement, so the decoder finds the complete
    // file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(record.data()), long(record.size()));
    const std::string cmd = std::string(RUX_PYTHON3) + " " + RUX_APP_TESTS_DIR +
                            "/../../../libraries/marine/tools/dredging_record_reference.py decode " + path;
    std::map<std::string, std::string> values;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[1024];
        while (fgets(buf, sizeof buf, p))
        {
            std::string line(buf);
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
            // Splits at the first equals sign, so a value may contain further ones. Lines without
            // one are passed over.
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        pclose(p);
    }
    return values;
}

// Opens the module's settings buffer by name as a second reader and copies one record out while
// holding the lock. Block numbers start at 1 and buffer indexes at 0, so block 1 is index 0 and 0
// is no valid argument. A failed lock gives an empty result.
std::vector<BYTE> Block(CChildProcess* module, uint32_t block, uint32_t type)
{
    CIpcBuffer reader(module->GetSettingsBuffer()->GetName(), 0);
    if (!reader.Lock())
        return {};
    const uint32_t index = block - 1;
    const auto& shared = reader.GetBuffer();
    EXPECT_EQ(shared.GetBlockType(index), type);
    std::vector<BYTE> bytes(static_cast<const BYTE*>(shared.GetBlockData(index)),
                            static_cast<const BYTE*>(shared.GetBlockData(index)) + shared.GetRecordSize(index));
    reader.Unlock();
    return bytes;
}

// The setup is filled in before the modules start and then read from the multibeam module's buffer
// in two ways. The external decoder would notice a layout error that writing and reading with the
// same C++ class could hide.
TEST(DredgingBuffer, TheMultibeamModuleGetsTheDocumentsSetup)
{
    // Replay starts the multibeam module without the survey's drivers.
    Chain chain(Rux::App::RunModeReplay);
    DocAccess::multibeamVariant(chain.doc) = 1;
    Rux::App::sDredgeHeadModel head;
    head.pair.ObjectNumber = 4;
    head.pair.Model().Generate(2, 4.0, 6.0, -1.5, 5, 7, 0);
    DocAccess::operations(chain.doc).dredgeHeadPairs.push_back(head);
    // A reference into the document, so the final comparison is with the document's own setup and
    // not a copy.
    Rux::Dredging::CDredgingSetup& setup = chain.doc.Marine().DredgingSetup();
    setup.Design.Method = 1;
    setup.Design.DesignFile = "/jobs/design.grd";
    setup.Production.WaterDensity = 1.025;
    setup.EMHoist.GetProvider(2).Enabled = 1;
    setup.Dumping.Material = Rux::Dredging::CMaterial("Gravel");
    setup.Dumping.Material.SolidDensity = 2.6;
    setup.Dumping.BayDoors[3] = 2;
    setup.Various.Spill = 0.125;

    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    CChildProcess* multibeam = worker.Chain().Slot(Rux::Worker::eModuleRole::Multibeam);
    ASSERT_NE(multibeam, nullptr);
    const std::vector<BYTE> record =
        Block(multibeam, Rux::Protocol::MultibeamBlock::kDredgingSetup, Rux::Protocol::kTypeDredgingSetup);
    // The size is settled first, since decoding a record of another length would only give
    // misleading values.
    ASSERT_EQ(record.size(), 1700u);
    auto values = Decode(record, chain.Dir());
    EXPECT_EQ(values["version"], "4");
    EXPECT_EQ(values["method"], "1");
    EXPECT_EQ(values["designFile"], "/jobs/design.grd");
    EXPECT_EQ(values["water"], "1.025");
    EXPECT_EQ(values["p1type"], "1");
    EXPECT_EQ(values["p2enabled"], "1");
    // The test did not set this value, nor p1type and bay4: they show that untouched fields arrive
    // with their defaults. Door 3 at 2 beside door 4 at 1 would also reveal an index shifted by
    // one.
    EXPECT_EQ(values["p2warning"], "15.0");
    EXPECT_EQ(values["description"], "Gravel");
    EXPECT_EQ(values["solid"], "2.6");
    EXPECT_EQ(values["bay3"], "2");
    EXPECT_EQ(values["bay4"], "1");
    EXPECT_EQ(values["spill"], "0.125");

    // The record read back is the document's setup.
    Rux::Dredging::CDredgingSetup read;
    ASSERT_TRUE(read.SetRecord(record.data(), record.size()));
    EXPECT_EQ(read, setup);

    // The block after the multibeam settings carries the dredge-head pairs.
    const std::vector<BYTE> pairs = Block(multibeam, Rux::Protocol::MultibeamBlock::kSlot, Rux::Protocol::kTypeByte109);
    Rux::Dredging::CDredgeHeadPairCollection sent;
    ASSERT_TRUE(Rux::Dredging::LoadFromBytes(sent, pairs.data(), pairs.size()));
    EXPECT_EQ(sent, chain.doc.OpenSteps().DredgeHeadPairs());
    // Comes last because the reads above need the running module's settings buffer.
    worker.Shutdown(2000);
}
} // namespace
