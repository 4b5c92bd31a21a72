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
#include "Core/worker/WorkerRecording.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/TideStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        worker = std::make_unique<Rux::Worker::CWorker>(doc.Exchange().View(), config,
                                                        std::make_shared<DemoCatalogue>(transcript));
        worker->Timings().timeSyncSettleMs = 300;
        worker->Timings().replaySettleMs = 100;
        worker->Timings().closeWaitMs = 500;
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
        for (const auto& e : worker->Chain().Drivers())
            if (e->process && !e->systems.empty() && e->process.get() != worker->Chain().Slot(eModuleRole::DbInDriver))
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
            if (settingsSent && doc.ComputationSet().IsComputationActive(*DocAccess::computations(doc).GetAt(i)))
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
        doc.Marine().DredgingSetup().GetRecord(dredging[0].data());

        const auto adjustment = Snapshot(worker->Chain().Slot(eModuleRole::Adjustment));
        ExpectBlock(adjustment, AdjustmentBlock::kObsFilters, 52, 72, observationFilters, phase + " adjustment");
        const auto filter = Snapshot(worker->Chain().Slot(eModuleRole::PositionFilter));
        ExpectBlock(filter, PositionFilterBlock::kFilters, 52, 264, filters, phase + " position filter");
        const auto pre = Snapshot(worker->Chain().Slot(eModuleRole::PreProcessor));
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
            {PreProcessorBlock::kBargeTrack, Rux::App::BargeTrackBytes(doc.AnchorHandling().Bargetrack())}};
        for (const auto& [number, archive] : archives)
        {
            ASSERT_GE(pre.size(), size_t(number));
            const sBlock& b = pre[size_t(number - 1)];
            EXPECT_EQ(b.count, 1u) << number;
            ASSERT_GE(b.bytes.size(), archive.size()) << number;
            EXPECT_TRUE(std::equal(archive.begin(), archive.end(), b.bytes.begin())) << phase << " block " << number;
        }
        const auto result = Snapshot(worker->Chain().Slot(eModuleRole::ResultOutDriver));
        ExpectBlock(result, ResultOutBlock::kSnippets, 90, 616, snippets, phase + " result output");
        ExpectBlock(result, ResultOutBlock::kDredgingSetup, 92, 1700, dredging, phase + " result output");
        const auto proxy = Snapshot(worker->Chain().Slot(eModuleRole::Proxy));
        ExpectBlock(proxy, DisplayBlock::kAnchors, 80, 284, anchors, phase + " proxy");
        ExpectBlock(proxy, DisplayBlock::kSnippets, 90, 616, snippets, phase + " proxy");
        ExpectBlock(proxy, DisplayBlock::kDredgingSetup, 92, 1700, dredging, phase + " proxy");
        // The height-aiding driver has the I/O drivers' layout; in replay the
        // I/O drivers are not started.
        std::vector<std::pair<std::string, CChildProcess*>> drivers = {
            {" height-aiding driver", worker->Chain().Slot(eModuleRole::HeightAidingDriver)}};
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
            ExpectBlock(Snapshot(worker->Chain().Slot(eModuleRole::FixGenerator)), FixGeneratorBlock::kClosure, 61, 20,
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
    survey.doc.Storage().SetGridKind(0, 1);
    survey.doc.Storage().SetSoundingFile(0, "/grids/main.grd");
    survey.doc.Storage().SetGridKind(2, 2);
    survey.doc.Storage().SetSoundingFile(2, "/grids/second.grd");
    survey.doc.Storage().SetSoundingFile(3, "/grids/off.grd"); // its kind is 0: off
    DocAccess::recordingGuid(survey.doc) = "00112233445566778899aabbccddeeff";
    std::vector<uint8_t> id(kStorageRecordSize, 0);
    for (size_t i = 0; i < 16; ++i)
        id[i] = uint8_t(0x11 * i);
    auto block = survey.doc.Recording().GridStorage();
    block.sensitivityCorridor = 2.5;
    survey.doc.Recording().SetGridStorage(block);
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
        const auto result = Snapshot(survey.worker->Chain().Slot(eModuleRole::ResultOutDriver));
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
        ExpectBlock(Snapshot(survey.worker->Chain().Slot(eModuleRole::DbOutDriver)), DbOutBlock::kStorageRecord,
                    kTypeStorageRecord, kStorageRecordSize, {id}, "raw database");
        if (phase == "at start")
            survey.worker->SendFirstSettings();
    }
}

namespace
{
// What the demonstration survey lacks for the data below to reach the
// modules: an output system on the ASCII logger (a driver of marked systems)
// whose output definition binds it to the vessel's computation and GNSS node,
// an echosounder definition, the multibeam module with height definitions,
// ADCP cell filters, water-column storage, and the active computation's
// prediction age left automatic with its filters predicting for 3 s.
constexpr int kOutputSystem = 30;
constexpr int kOutputNode = 40001;
constexpr int kAdcpObservation = 1000077;

int ActiveComputationId(Survey& s)
{
    for (int i = 0; i < DocAccess::computations(s.doc).GetCount(); ++i)
        if (s.doc.ComputationSet().IsComputationActive(*DocAccess::computations(s.doc).GetAt(i)))
            return DocAccess::computations(s.doc).GetAt(i)->GetId();
    return 0;
}

void AddModuleData(Survey& s)
{
    chain_fixture::AddSystem(DocAccess::systems(s.doc), kOutputSystem, 15, 150133, "Output");
    COutputDef output;
    output.m_nSystemId = kOutputSystem;
    output.m_nAdjustmentId = ActiveComputationId(s);
    output.m_nNodeId = kOutputNode;
    DocAccess::outputs(s.doc).Add(output);
    auto echosounder = CEsDtmDefList::NewRecord();
    echosounder->systemId = 1;
    echosounder->dtmType = 2;
    DocAccess::esDtm(s.doc).Adopt(std::move(echosounder));
    DocAccess::multibeamVariant(s.doc) = 1;
    for (int32_t system : {1, kOutputSystem})
    {
        auto height = CHeightDefList::NewRecord();
        height->systemId = system;
        height->enabled = system == 1 ? 1 : 0;
        DocAccess::heights(s.doc).Adopt(std::move(height));
    }
    auto adcp = Rux::Adcp::sAdcpSettingsRecord::make(kAdcpObservation);
    adcp.set_filter_flags(Rux::Adcp::kAdcpRejectBySpeed);
    adcp.set_speed_max(2.5);
    DocAccess::adcpSettings(s.doc)[kAdcpObservation] = adcp;
    s.doc.Session().OptionFlags |= CSession::OptionWaterColumn;
    DocAccess::echosounders(s.doc).waterColumnObservations = "Water column";
    for (int i = 0; i < DocAccess::computations(s.doc).GetCount(); ++i)
        DocAccess::computations(s.doc).GetAt(i)->Record().predictionAge = 0.0f;
    for (sFiltDef* f : DocAccess::positionFilters(s.doc))
        f->startPredictionAge = 3.0;
}

// The entry of the driver that serves the system.
Rux::Worker::sDriverEntry* DriverOf(Survey& s, int systemId)
{
    for (const auto& e : s.worker->Chain().Drivers())
        if (e->process && std::any_of(e->systems.begin(), e->systems.end(),
                                      [&](const sSysDef& system) { return system.id == systemId; }))
            return e.get();
    return nullptr;
}

template <class T> T ValueAt(const sBlock& block, size_t offset)
{
    T value{};
    std::memcpy(&value, block.bytes.data() + offset, sizeof value);
    return value;
}

// The ADCP settings as the multibeam module reads them from their buffer.
struct sAdcpRead
{
    Rux::Adcp::AdcpSettingsMap settings;
    void serialize_from(Rux::IArchive& archive)
    {
        Rux::Adcp::CAdcpSettingsSerializer::serialize_from(archive, settings);
    }
};
} // namespace

// A driver refresh carries the output its output system is bound to, the
// redundancy byte by the system's output mode and the redundancy switch,
// and the echosounder definitions as the document holds them now.
TEST(SettingsSnapshot, DriverRefreshCarriesOutputRedundancyAndEchosounders)
{
    Survey survey(Rux::App::RunModeOnline);
    AddModuleData(survey);
    ASSERT_TRUE(survey.worker->StartModules());
    Rux::Worker::sDriverEntry* logger = DriverOf(survey, kOutputSystem);
    ASSERT_NE(logger, nullptr);
    ASSERT_EQ(logger->markedSystems.count(kOutputSystem), 1u);
    Rux::Worker::sDriverEntry* gnss = DriverOf(survey, 1);
    ASSERT_NE(gnss, nullptr);
    ASSERT_NE(gnss, logger);
    // The echosounder definition as it is now, after the start's layout.
    DocAccess::esDtm(survey.doc).GetAt(0)->dtmType = 3;
    const std::vector<uint8_t> echosounder(DocAccess::esDtm(survey.doc).GetAt(0)->bytes,
                                           DocAccess::esDtm(survey.doc).GetAt(0)->bytes + kEchosounderRecordSize);
    sSysDef* output = DocAccess::systems(survey.doc).FindById(kOutputSystem);
    ASSERT_NE(output, nullptr);
    struct sCase
    {
        int32_t outputMode;
        bool primary;
        uint8_t expected;
    } cases[] = {{0, true, 1}, {0, false, 0}, {2, true, 0}, {1, false, 1}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE("output mode " + std::to_string(c.outputMode) + (c.primary ? ", primary" : ", secondary"));
        output->settingD = c.outputMode;
        survey.worker->Readers().SetRedundancy(c.primary);
        survey.worker->Senders().SendDrvIOSettings();
        const auto blocks = Snapshot(logger->process.get());
        ASSERT_GE(blocks.size(), size_t(DriverBlock::kRedundancy));
        const sBlock& values = blocks[DriverBlock::kOutputValues - 1];
        ASSERT_EQ(values.count, 2u);
        EXPECT_EQ(ValueAt<int32_t>(values, 0), ActiveComputationId(survey));
        EXPECT_EQ(ValueAt<int32_t>(values, 4), kOutputNode);
        const sBlock& redundancy = blocks[DriverBlock::kRedundancy - 1];
        ASSERT_EQ(redundancy.count, 1u);
        EXPECT_EQ(redundancy.bytes[0], c.expected);
        ExpectBlock(blocks, DriverBlock::kEchosounders, kTypeEchosounders, kEchosounderRecordSize, {echosounder},
                    "logger");
        // A driver without output or marked systems keeps both empty.
        const auto other = Snapshot(gnss->process.get());
        ASSERT_GE(other.size(), size_t(DriverBlock::kRedundancy));
        EXPECT_EQ(other[DriverBlock::kOutputValues - 1].count, 0u);
        EXPECT_EQ(other[DriverBlock::kRedundancy - 1].count, 0u);
        ExpectBlock(other, DriverBlock::kEchosounders, kTypeEchosounders, kEchosounderRecordSize, {echosounder},
                    "GNSS driver");
    }
}

// The multibeam module gets the height definitions at start and from its
// sender, the ADCP cell filters reach their buffer, the raw-database driver
// is told that water-column data are stored, and every computation record
// carries the prediction age its filters give in place of the automatic 0.
TEST(SettingsSnapshot, ModuleDataReachTheirBlocks)
{
    Survey survey(Rux::App::RunModeOnline);
    AddModuleData(survey);
    const auto heights = RecordsOf(DocAccess::heights(survey.doc));
    ASSERT_EQ(heights.size(), 2u);
    ASSERT_TRUE(survey.worker->StartModules());
    CChildProcess* multibeam = survey.worker->Chain().Slot(eModuleRole::Multibeam);
    ASSERT_NE(multibeam, nullptr);
    ExpectBlock(Snapshot(multibeam), MultibeamBlock::kHeights, kTypeHeights, kHeightRecordSize, heights,
                "multibeam at start");
    ExpectBlock(Snapshot(survey.worker->Chain().Slot(eModuleRole::DbOutDriver)), DbOutBlock::kWaterColumn,
                kTypeWaterColumn, 4, {{1, 0, 0, 0}}, "raw database at start");
    survey.worker->SendFirstSettings();
    ExpectBlock(Snapshot(multibeam), MultibeamBlock::kHeights, kTypeHeights, kHeightRecordSize, heights,
                "multibeam after the first settings");

    CIpcObjectBuffer adcpBuffer(CIpcObjectBuffer::kAdcpSettings);
    ASSERT_TRUE(adcpBuffer.OpenReader());
    sAdcpRead adcp;
    bool changed = false;
    ASSERT_TRUE(adcpBuffer.Read(adcp, &changed));
    EXPECT_EQ(adcp.settings, DocAccess::adcpSettings(survey.doc));
    ASSERT_EQ(adcp.settings.count(kAdcpObservation), 1u);
    EXPECT_EQ(adcp.settings.at(kAdcpObservation).speed_max(), 2.5);

    // Every computation record in every module that has them.
    int records = 0;
    for (eModuleRole role :
         {eModuleRole::PreProcessor, eModuleRole::Adjustment, eModuleRole::PositionFilter, eModuleRole::Multibeam,
          eModuleRole::ResultOutDriver, eModuleRole::PostProcessor, eModuleRole::Proxy})
        for (const sBlock& b : Snapshot(survey.worker->Chain().Slot(role)))
            if (b.type == kTypeComputation && b.count == 1)
            {
                ++records;
                EXPECT_EQ(ValueAt<float>(b, 92), 3.0f) << int(role);
            }
    EXPECT_GE(records, 6);

    // The water-column flag follows the storage option and the observations.
    struct sCase
    {
        bool option;
        const char* observations;
        uint8_t expected;
    } cases[] = {{true, "Water column", 1}, {false, "Water column", 0}, {true, "", 0}};
    for (const sCase& c : cases)
    {
        if (c.option)
            survey.doc.Session().OptionFlags |= CSession::OptionWaterColumn;
        else
            survey.doc.Session().OptionFlags &= ~CSession::OptionWaterColumn;
        DocAccess::echosounders(survey.doc).waterColumnObservations = c.observations;
        survey.worker->Senders().SendDrvDbOutSettings();
        ExpectBlock(Snapshot(survey.worker->Chain().Slot(eModuleRole::DbOutDriver)), DbOutBlock::kWaterColumn,
                    kTypeWaterColumn, 4, {{c.expected, 0, 0, 0}},
                    std::string("water column ") + (c.option ? "on, " : "off, ") + "'" + c.observations + "'");
    }
}

// The run state block holds the worker's run state and the display window
// mode, in the pre-processor's and the display-type buffers alike.
TEST(SettingsSnapshot, RunStateBlockCarriesTheWorkersStateAndWindowMode)
{
    Survey survey(Rux::App::RunModeReplay);
    ASSERT_TRUE(survey.worker->StartModules());
    struct sCase
    {
        int state;
        bool freeze, shared;
        int32_t mode;
    } cases[] = {{Rux::Worker::RunReplayStopped, true, true, 1},
                 {Rux::Worker::RunPlaying, false, true, 2},
                 {Rux::Worker::RunReplayPaused, false, false, 0}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE("run state " + std::to_string(c.state));
        Rux::Worker::sRunState run = survey.worker->Recording().Run();
        run.state = c.state;
        survey.worker->Recording().SetRun(run);
        DocAccess::displaySets(survey.doc).enableFreeze = c.freeze;
        DocAccess::displaySets(survey.doc).loadSharedSettings = c.shared;
        survey.worker->UpdateDisplayWindowMode();
        survey.worker->Senders().SendPreProcessorSettings();
        survey.worker->Senders().SendProxySettings();
        const int32_t state[2] = {c.state, c.mode};
        const std::vector<uint8_t> record(reinterpret_cast<const uint8_t*>(state),
                                          reinterpret_cast<const uint8_t*>(state) + sizeof state);
        ExpectBlock(Snapshot(survey.worker->Chain().Slot(eModuleRole::PreProcessor)), PreProcessorBlock::kRunState,
                    kTypeRunState, 8, {record}, "pre-processor");
        ExpectBlock(Snapshot(survey.worker->Chain().Slot(eModuleRole::Proxy)), DisplayBlock::kRunState, kTypeRunState,
                    8, {record}, "proxy");
    }
}
