// The program's anchor handling on an opened survey: the template's anchor
// definitions reach the document's setup through the open (with the datum
// engine of the open), an anchor command stores its event in the anchor
// objects file and the history, and the run plan and the pre-processor's
// archive blocks carry the setup and the barge track as their archives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <json/json.h>

#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentAnchors.h"
#include "Core/app/LegacyDatum.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/rux_ctl_run.h"
#include "Core/app/tests/doc_template.h"
#include "Core/worker/ArchiveBlocks.h"
#include "Core/worker/RunPlan.h"
#include "Core/worker/SettingsWriter.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/ByteArray.h"

using namespace Rux::App;
using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;

namespace
{
class AnchorQuietTools : public IDocumentTools
{
public:
    void WriteQualityReportEntry(int) override {}
};

// The vessel's GNSS antenna, the template's variable node 1.
constexpr int32_t kGnssNode = 40001;

// Anchors 1 and 2 racked on the vessel (object 1, its GNSS node, the
// computation the open builds from the receiver), and one whose id is no id:
// purged at the open.
std::vector<BYTE> AnchorBlock()
{
    std::vector<BYTE> bytes = doctest_template::AnchorDefinitionBlock(3, 1, 1, kGnssNode, Rux::Anchor::RACKED);
    sAnchorDef third;
    std::memcpy(&third, bytes.data() + 2 * sizeof third, sizeof third);
    third.anchorId = 0;
    std::memcpy(bytes.data() + 2 * sizeof third, &third, sizeof third);
    return bytes;
}

// rux-ctl with its registry in the test's folder; its output into a file.
int RunAnchorHarness(const std::vector<std::string>& args, const std::string& outPath, const std::string& configHome)
{
    return doc_test::RunRuxCtl(args, outPath, {{"XDG_CONFIG_HOME", configHome}});
}

std::string ReadAnchorText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(DocumentAnchors, TheOpenLoadsTheSetupAndACommandStoresItsEvent)
{
    BoxScope boxes;
    ScratchDir dir;
    doctest_template::sTemplateOptions options;
    options.extra = [](CHdrList&, CSysDefList&, CDbSettingsBlocks& blocks) { blocks.Set(39, AnchorBlock()); };
    const std::string database = dir.File("Survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(database, options));

    AnchorQuietTools tools;
    CLegacyDatum datum; // the program's open services
    CControllerDoc doc;
    datum.Install(doc);
    DocAccess::tools(doc) = &tools;
    sOpenOptions open;
    open.templateRunMode = RunModeOnline;
    ASSERT_TRUE(doc.OnOpenDocument(database, open));

    CAnchors& anchors = DocAccess::anchors(doc);
    ASSERT_EQ(anchors.anchor_defs.GetCount(), 2);
    EXPECT_EQ(anchors.generator.datum_transformation, &datum.Engine());
    ASSERT_TRUE(DocAccess::storeAnchorEvent(doc));

    // The operator's storage settings; then a drop through the command path.
    anchors.SaveDropAnchor = 1;
    anchors.ProjectFile = dir.File("anchors.ylmline");
    anchors.HistoryMode = 1;
    anchors.HistoryFile = dir.File("history.txt");
    const int linesBefore = doc.Session().GetLineCount();
    sAnchorCommand drop{};
    drop.kind = 4;
    drop.anchorId = 2;
    drop.easting = 600100.0;
    drop.northing = 5760200.0;
    ASSERT_TRUE(doc.AnchorHandling().ExecuteAnchorCommand(drop));
    // The command's validation derived the rig and its winch from the racked
    // anchors, and the drop holds.
    EXPECT_EQ(anchors.Rig.object_id, 1);
    ASSERT_EQ(anchors.GetWinchCount(), 1);
    EXPECT_EQ(anchors.winches[0].node_id, kGnssNode);
    EXPECT_EQ(Rux::Anchor::StateFlags(*anchors.anchor_defs.FindById(2)) & Rux::Anchor::DROPPED, Rux::Anchor::DROPPED);
    CYlmFile file(anchors.ProjectFile);
    ASSERT_TRUE(file.IsLoaded());
    std::vector<sYlmPrimitiveInfo> points;
    file.GetPrimitives(CYlmFile::KindPoint, points);
    ASSERT_EQ(points.size(), 1u);
    sYlmPointInfo p;
    ASSERT_TRUE(file.GetPoint(points[0].id, p));
    EXPECT_EQ(p.x, 600100.0);
    EXPECT_EQ(p.y, 5760200.0);
    EXPECT_EQ(p.info, "Anchor A2 is dropped on seabed");
    EXPECT_EQ(doc.Session().GetLineCount(), linesBefore + 1);
    const std::string history = ReadAnchorText(anchors.HistoryFile);
    EXPECT_EQ(history.rfind("Local Date, Local Time", 0), 0u);
    EXPECT_NE(history.find(", A2, Dropped, n/a, "), std::string::npos) << history;

    // The worker's plan carries the setup and the barge track as archives.
    const auto plan = MakeRunPlan(doc);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->anchorSettings, AnchorSettingsBytes(anchors));
    EXPECT_EQ(plan->bargeTrackSettings, BargeTrackBytes(doc.AnchorHandling().Bargetrack()));
    CByteArray bytes;
    bytes.SetSize(int(plan->anchorSettings.size()));
    std::memcpy(bytes.GetData(), plan->anchorSettings.data(), plan->anchorSettings.size());
    CAnchors back;
    ASSERT_TRUE(back.SerializeFromBytes(bytes));
    EXPECT_EQ(back.ProjectFile, anchors.ProjectFile);
}

TEST(DocumentAnchors, ArchiveBlocksHoldTwiceTheArchiveAndAreRewrittenWhole)
{
    CIpcBuffer buffer(CString(("AnchorBlocks_" + std::to_string(::getpid())).c_str()), 1);
    const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(&buffer);
    ASSERT_TRUE(lock.Holds());
    Rux::Worker::CSettingsWriter w(buffer, "AnchorBlocksTest");
    const std::vector<uint8_t> archive(300, 0xAB), shorter(100, 0xCD), longer(700, 0xEF);
    const int block = Rux::Worker::AppendArchiveBlock(w, 119, archive);
    ASSERT_EQ(block, 1);
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    EXPECT_EQ(shared.GetBlockSize(0), 600u);
    EXPECT_EQ(std::memcmp(shared.GetBlockData(0), archive.data(), archive.size()), 0);
    ASSERT_TRUE(Rux::Worker::WriteArchiveBlock(w, block, shorter));
    const uint8_t* data = static_cast<const uint8_t*>(shared.GetBlockData(0));
    EXPECT_EQ(data[99], 0xCD);
    EXPECT_EQ(data[100], 0); // nothing of the longer archive left behind
    ASSERT_TRUE(Rux::Worker::WriteArchiveBlock(w, block, longer));
    EXPECT_GE(shared.GetBlockSize(0), 700u);
    EXPECT_EQ(static_cast<const uint8_t*>(shared.GetBlockData(0))[699], 0xEF);
    EXPECT_FALSE(Rux::Worker::WriteArchiveBlock(w, block, {}));
}

TEST(DocumentAnchors, DocInfoReportsTheAnchorsLoaded)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    ScratchDir dir;
    const std::string db = dir.File("anchors.db"), out = dir.File("out.json"), config = dir.File("config");
    ASSERT_EQ(RunAnchorHarness({"make-template", "--out", db, "--anchors", "3"}, out, config), 0);
    ASSERT_EQ(RunAnchorHarness({"doc-info", "--mode", "None", "--database", db}, out, config), 0);
    std::ifstream in(out);
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << errors;
    EXPECT_EQ(v["anchorDefinitions"].asInt(), 3);
    EXPECT_EQ(v["anchors"].asInt(), 3);
}
