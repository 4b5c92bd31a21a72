// The settings buffers of a started chain carry what the document holds. The
// demonstration survey (with its stored position filter, observation filter
// and tide strategy) is written and opened as the program opens it, online
// and for replay, and given an anchor, a snippet setting, a closure
// definition and a filter of a computation that is not active; the chain of
// stand-ins is started and then given its first settings. At both points
// every block that carries one of the document's lists is compared with that
// list: type, record size, records in use and the records themselves.
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/DocumentAnchors.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/ed50_template.h"
#include "Core/app/LegacyDatum.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/TideStrategy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

namespace
{
using namespace Rux::Protocol;
using Rux::Worker::eModuleRole;

// The demonstration's GNSS driver and logger, played by the stand-in.
class DemoCatalogue : public chain_fixture::StandInCatalogue
{
public:
    explicit DemoCatalogue(std::string transcript)
        : chain_fixture::StandInCatalogue(transcript), m_transcript(std::move(transcript))
    {}
    int DriverType(int id) const override { return id == doctest_template::kGnssSerialDriver || id == 150133 ? 0 : -1; }
    std::string Command(int id) const override
    {
        return chain_fixture::StandInName() + " --role Driver" + std::to_string(id) + " --transcript " + m_transcript;
    }
    bool HasUserInterface(int) const override { return false; }
    int DeviceControl(int) const override { return 0; }

private:
    std::string m_transcript;
};

struct sBlock
{
    uint32_t type = 0, recordSize = 0, count = 0, capacity = 0;
    std::vector<uint8_t> bytes;
};

// A copy of every block of a settings buffer, read under its lock.
std::vector<sBlock> Snapshot(CChildProcess* module)
{
    std::vector<sBlock> blocks;
    if (!module || !module->GetSettingsBuffer() || !module->GetSettingsBuffer()->Lock())
        return blocks;
    Rux::MultiIPCBuffer& b = module->GetSettingsBuffer()->GetBuffer();
    for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
    {
        sBlock block{b.GetBlockType(i), b.GetRecordSize(i), b.GetRecordCount(i), b.GetCapacity(i), {}};
        const auto* data = static_cast<const uint8_t*>(b.GetBlockData(i));
        block.bytes.assign(data, data + b.GetBlockSize(i));
        blocks.push_back(std::move(block));
    }
    module->GetSettingsBuffer()->Unlock();
    return blocks;
}

// The document's records of a list, each as its bytes.
template <class List> std::vector<std::vector<uint8_t>> RecordsOf(const List& list)
{
    std::vector<std::vector<uint8_t>> records;
    for (const auto* r : list)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(r);
        records.emplace_back(b, b + sizeof *r);
    }
    return records;
}

// Checks block `number` against the type, record size and records expected
// (records in use = their number, each record equal byte for byte).
void ExpectBlock(const std::vector<sBlock>& blocks, int number, uint32_t type, uint32_t recordSize,
                 const std::vector<std::vector<uint8_t>>& records, const std::string& where)
{
    SCOPED_TRACE(where + ", block " + std::to_string(number));
    ASSERT_GE(blocks.size(), size_t(number));
    const sBlock& b = blocks[size_t(number - 1)];
    EXPECT_EQ(b.type, type);
    EXPECT_EQ(b.recordSize, recordSize);
    ASSERT_EQ(b.count, records.size());
    ASSERT_GE(b.capacity, b.count);
    for (size_t i = 0; i < records.size(); ++i)
    {
        ASSERT_EQ(records[i].size(), recordSize);
        EXPECT_EQ(std::memcmp(b.bytes.data() + i * recordSize, records[i].data(), recordSize), 0) << "record " << i + 1;
    }
}

class Survey
{
public:
    explicit Survey(int runMode)
    {
        char tmpl[] = "/tmp/rux-snapshot-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        transcript = m_dir + "/transcript.txt";
        const std::string path = m_dir + "/Demo.db";
        doctest_template::sTemplateOptions options;
        options.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) { ed50_template::AddEd50Utm31(header); };
        EXPECT_TRUE(demo_survey::WriteDemoSurvey(path, options));
        datum.Install(doc);
        EXPECT_TRUE(doc.OnOpenDocument(path, Rux::App::sOpenOptions{runMode, false, false}));
        doc.SetRunMode(runMode);
        // What the demonstration survey stores: the lists are not empty, or
        // the comparisons below would prove nothing.
        EXPECT_GT(DocAccess::positionFilters(doc).GetCount(), 0);
        EXPECT_GT(DocAccess::observationFilters(doc).GetCount(), 0);
        EXPECT_NE(DocAccess::tides(doc).find_first_of_type(Rux::Tides::kTideStrategyMWLM), nullptr);

        // What the demonstration survey does not hold by itself.
        sAnchorDef anchor{};
        std::strcpy(anchor.name, "Bow anchor");
        anchor.anchorId = 7;
        anchor.planned[0] = 500010.0;
        anchor.planned[1] = 6000020.0;
        DocAccess::anchors(doc).anchor_defs.AddTail(anchor);
        CSnippetSettings snippet;
        DocAccess::snippetSettings(doc).Add(snippet);
        // A filter of a computation that is not active travels in the
        // position filter's filter block.
        if (DocAccess::positionFilters(doc).GetCount() > 0)
        {
            auto spare = CFiltDefList::NewCopy(*DocAccess::positionFilters(doc).GetAt(0));
            spare->computationId = 99;
            DocAccess::positionFilters(doc).Adopt(std::move(spare));
        }
        doc.Session().ClosureDef.SetMode(2);
        doc.Session().ClosureDef.StartClsFix = 12;
        doc.Session().ClosureDef.StopClsFix = 34;

        const Rux::Worker::sModuleConfig config = Rux::Worker::UniformModuleConfig(
            chain_fixture::StandInFolder(), chain_fixture::StandInName(), "--transcript " + transcript);
        worker = std::make_unique<Rux::Worker::CWorker>(doc, config, std::make_shared<DemoCatalogue>(transcript));
        worker->m_timings.timeSyncSettleMs = 300;
        worker->m_timings.replaySettleMs = 100;
        worker->m_timings.closeWaitMs = 500;
    }
    ~Survey()
    {
        if (worker)
            worker->Shutdown(2000);
        worker.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The first I/O driver that serves systems of the survey.
    CChildProcess* Driver() const
    {
        for (const auto& e : worker->m_chain.m_drivers)
            if (e->process && !e->systems.empty() && e->process.get() != worker->Slot(eModuleRole::DbInDriver))
                return e->process.get();
        return nullptr;
    }

    // Every check of the blocks that carry the document's lists.
    // Before the first settings no sender has told the worker which
    // computations are active: the position filter then has every filter
    // definition, afterwards those of no active computation.
    void ExpectDocumentInBuffers(const std::string& phase, bool online, bool settingsSent)
    {
        // The lists the document holds after the open: not empty, or the
        // comparison would prove nothing.
        ASSERT_GT(DocAccess::observationFilters(doc).GetCount(), 0);
        ASSERT_GT(DocAccess::positionFilters(doc).GetCount(), 0);
        const auto observationFilters = RecordsOf(DocAccess::observationFilters(doc));
        std::vector<std::vector<uint8_t>> anchors;
        for (int i = 0; i < DocAccess::anchors(doc).anchor_defs.GetCount(); ++i)
        {
            const auto* b = reinterpret_cast<const uint8_t*>(DocAccess::anchors(doc).anchor_defs.GetAt(i));
            anchors.emplace_back(b, b + sizeof(sAnchorDef));
        }
        std::vector<std::vector<uint8_t>> snippets;
        for (int i = 0; i < DocAccess::snippetSettings(doc).GetSize(); ++i)
        {
            sSnippetRecord r{};
            DocAccess::snippetSettings(doc).GetAt(i).ToRecord(r);
            snippets.emplace_back(reinterpret_cast<const uint8_t*>(&r),
                                  reinterpret_cast<const uint8_t*>(&r) + sizeof r);
        }
        std::set<int> active;
        for (int i = 0; i < DocAccess::computations(doc).GetCount(); ++i)
            if (settingsSent && doc.IsComputationActive(*DocAccess::computations(doc).GetAt(i)))
                active.insert(DocAccess::computations(doc).GetAt(i)->GetId());
        // The demonstration's priority computation is active, so that the
        // filter block is seen to leave its filter out.
        EXPECT_EQ(active.size(), settingsSent ? 1u : 0u);
        std::vector<std::vector<uint8_t>> filters;
        for (const auto& r : RecordsOf(DocAccess::positionFilters(doc)))
        {
            int32_t computation = 0;
            std::memcpy(&computation, r.data() + offsetof(sFiltDef, computationId), sizeof computation);
            if (!active.count(computation))
                filters.push_back(r);
        }
        ASSERT_FALSE(filters.empty());
        std::vector<std::vector<uint8_t>> dredging(1, std::vector<uint8_t>(1700, 0));
        doc.DredgingSetup().GetRecord(dredging[0].data());

        const auto adjustment = Snapshot(worker->Slot(eModuleRole::Adjustment));
        ExpectBlock(adjustment, AdjustmentBlock::kObsFilters, 52, 72, observationFilters, phase + " adjustment");
        const auto filter = Snapshot(worker->Slot(eModuleRole::PositionFilter));
        ExpectBlock(filter, PositionFilterBlock::kFilters, 52, 264, filters, phase + " position filter");
        const auto pre = Snapshot(worker->Slot(eModuleRole::PreProcessor));
        // The geodetic parameter record the document built at the open.
        ASSERT_EQ(datum.Engine().GetDefinitionState(), 2);
        const auto* geodetic = reinterpret_cast<const uint8_t*>(&datum.Definition());
        ExpectBlock(pre, PreProcessorBlock::kGeodetic, kTypeGeodetic, kGeodeticRecordSize,
                    {std::vector<uint8_t>(geodetic, geodetic + kGeodeticRecordSize)}, phase + " pre-processor");
        ExpectBlock(pre, PreProcessorBlock::kAnchors, 80, 284, anchors, phase + " pre-processor");
        ASSERT_GE(pre.size(), size_t(PreProcessorBlock::kAnchors));
        EXPECT_EQ(pre[PreProcessorBlock::kAnchors - 1].capacity, 20u);
        // The anchor-handling setup and the barge track: their archives from the blocks' start.
        const std::pair<int, std::vector<uint8_t>> archives[] = {
            {PreProcessorBlock::kAnchorHandling, Rux::App::AnchorSettingsBytes(DocAccess::anchors(doc))},
            {PreProcessorBlock::kBargeTrack, Rux::App::BargeTrackBytes(doc.Bargetrack())}};
        for (const auto& [number, archive] : archives)
        {
            ASSERT_GE(pre.size(), size_t(number));
            const sBlock& b = pre[size_t(number - 1)];
            EXPECT_EQ(b.count, 1u) << number;
            ASSERT_GE(b.bytes.size(), archive.size()) << number;
            EXPECT_TRUE(std::equal(archive.begin(), archive.end(), b.bytes.begin())) << phase << " block " << number;
        }
        const auto result = Snapshot(worker->Slot(eModuleRole::ResultOutDriver));
        ExpectBlock(result, ResultOutBlock::kSnippets, 90, 616, snippets, phase + " result output");
        ExpectBlock(result, ResultOutBlock::kDredgingSetup, 92, 1700, dredging, phase + " result output");
        const auto proxy = Snapshot(worker->Slot(eModuleRole::Proxy));
        ExpectBlock(proxy, DisplayBlock::kAnchors, 80, 284, anchors, phase + " proxy");
        ExpectBlock(proxy, DisplayBlock::kSnippets, 90, 616, snippets, phase + " proxy");
        ExpectBlock(proxy, DisplayBlock::kDredgingSetup, 92, 1700, dredging, phase + " proxy");
        // The height-aiding driver has the I/O drivers' layout; in replay the
        // I/O drivers are not started.
        std::vector<std::pair<std::string, CChildProcess*>> drivers = {
            {" height-aiding driver", worker->Slot(eModuleRole::HeightAidingDriver)}};
        if (online)
            drivers.emplace_back(" GNSS driver", Driver());
        for (const auto& [name, process] : drivers)
        {
            ASSERT_NE(process, nullptr) << name;
            const auto driver = Snapshot(process);
            ExpectBlock(driver, DriverBlock::kAnchors, 80, 284, anchors, phase + name);
            ExpectBlock(driver, DriverBlock::kSnippets, 90, 616, snippets, phase + name);
            ExpectBlock(driver, DriverBlock::kDredgingSetup, 92, 1700, dredging, phase + name);
        }
        if (online)
        {
            // {closure on, start closure on, start fix, stop closure on, stop fix}
            sClosureSettings closure{};
            doc.Session().ClosureDef.GetSettings(closure);
            EXPECT_EQ(closure.startFix, 12);
            EXPECT_EQ(closure.stopFix, 34);
            const auto* b = reinterpret_cast<const uint8_t*>(&closure);
            ExpectBlock(Snapshot(worker->Slot(eModuleRole::FixGenerator)), FixGeneratorBlock::kClosure, 61, 20,
                        {std::vector<uint8_t>(b, b + sizeof closure)}, phase + " fix generator");
        }

        CIpcObjectBuffer tide(CIpcObjectBuffer::kTideSettings);
        ASSERT_TRUE(tide.OpenReader());
        Rux::Tides::CTideSettingsContainer tides;
        bool changed = false;
        ASSERT_TRUE(tide.Read(tides, &changed));
        ASSERT_GE(DocAccess::tides(doc).get_strategies().size(), 1u);
        EXPECT_EQ(tides.get_strategies().size(), DocAccess::tides(doc).get_strategies().size());
        EXPECT_EQ(tides, DocAccess::tides(doc)) << phase;
    }

    Rux::App::CLegacyDatum datum; // outlives the document
    Rux::App::CControllerDoc doc;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    std::string transcript;

private:
    std::string m_dir;
};
} // namespace

TEST(SettingsSnapshot, OnlineBuffersCarryTheDocumentsLists)
{
    Survey survey(Rux::App::RunModeOnline);
    ASSERT_TRUE(survey.worker->StartModules());
    survey.ExpectDocumentInBuffers("at start", true, false);
    survey.worker->SendFirstSettings();
    survey.ExpectDocumentInBuffers("after the first settings", true, true);
}

TEST(SettingsSnapshot, ReplayBuffersCarryTheDocumentsLists)
{
    Survey survey(Rux::App::RunModeReplay);
    ASSERT_TRUE(survey.worker->StartModules());
    survey.ExpectDocumentInBuffers("at start", false, false);
    survey.worker->SendFirstSettings();
    survey.ExpectDocumentInBuffers("after the first settings", false, true);
}

namespace
{
std::string TextOf(const sBlock& block, uint32_t record)
{
    const char* text = reinterpret_cast<const char*>(block.bytes.data()) + (record - 1) * block.recordSize;
    return std::string(text, strnlen(text, block.recordSize));
}
} // namespace

// The sounding grids that are on reach the result output and the raw database
// driver with the grid option and the recording identifier, at start and from
// the senders alike.
TEST(SettingsSnapshot, StorageRecordsCarryTheSoundingGridsAndTheRecording)
{
    Survey survey(Rux::App::RunModeOnline);
    survey.doc.SetGridKind(0, 1);
    survey.doc.SetSoundingFile(0, "/grids/main.grd");
    survey.doc.SetGridKind(2, 2);
    survey.doc.SetSoundingFile(2, "/grids/second.grd");
    survey.doc.SetSoundingFile(3, "/grids/off.grd"); // its kind is 0: off
    DocAccess::recordingGuid(survey.doc) = "00112233445566778899aabbccddeeff";
    std::vector<uint8_t> id(kStorageRecordSize, 0);
    for (size_t i = 0; i < 16; ++i)
        id[i] = uint8_t(0x11 * i);
    auto block = survey.doc.GridStorage();
    block.sensitivityCorridor = 2.5;
    survey.doc.SetGridStorage(block);
    // The grid block: main format 1 at 0, the corridor as a double at 16,
    // grid 2's format 2 at byte 24 + 1.
    std::vector<uint8_t> grid(kSoundingGridRecordSize, 0);
    grid[0] = 1;
    const double corridor = 2.5;
    std::memcpy(grid.data() + 16, &corridor, sizeof corridor);
    grid[25] = 2;
    ASSERT_TRUE(survey.worker->StartModules());
    for (const std::string phase : {"at start", "after the first settings"})
    {
        SCOPED_TRACE(phase);
        const auto result = Snapshot(survey.worker->Slot(eModuleRole::ResultOutDriver));
        ASSERT_GE(result.size(), size_t(ResultOutBlock::kStorageRecord));
        const sBlock& names = result[ResultOutBlock::kSoundingFiles - 1];
        EXPECT_EQ(TextOf(names, 1), "/grids/main.grd");
        EXPECT_EQ(TextOf(names, 2), "");
        EXPECT_EQ(TextOf(names, 3), "/grids/second.grd");
        EXPECT_EQ(TextOf(names, 4), "");
        ExpectBlock(result, ResultOutBlock::kSoundingGrid, kTypeSoundingGrid, kSoundingGridRecordSize, {grid},
                    "result output");
        ExpectBlock(result, ResultOutBlock::kStorageRecord, kTypeStorageRecord, kStorageRecordSize, {id},
                    "result output");
        ExpectBlock(Snapshot(survey.worker->Slot(eModuleRole::DbOutDriver)), DbOutBlock::kStorageRecord,
                    kTypeStorageRecord, kStorageRecordSize, {id}, "raw database");
        if (phase == "at start")
            survey.worker->SendFirstSettings();
    }
}
