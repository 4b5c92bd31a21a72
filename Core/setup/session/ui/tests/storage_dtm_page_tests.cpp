// The DTM file page in the dialog: the types offered and shown, the names
// that follow a type or naming change, the systems with their layer names,
// and the WSV header rows over a code table.
#include <gtest/gtest.h>

#include "Core/reports/WSVTable.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageDtmFile.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/QGridCtrl.h"

#include <QGroupBox>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::ClickButton;
using Rux::SessionSetup::Testing::DialogFixture;
namespace fs = std::filesystem;

namespace
{
struct DtmFixture : DialogFixture
{
    DtmFixture()
    {
        dialog->Links().esDtm = &echosounders;
        dialog->Links().systems = &systems;
        dialog->Values().dtmAvailable = true;
    }
    void AddSystem(int id, const char* name, int32_t options)
    {
        CSysDefList::Records s;
        s.push_back(CSysDefList::NewRecord());
        s.back()->id = id;
        std::strncpy(s.back()->name, name, sizeof s.back()->name - 1);
        systems.AppendAll(std::move(s));
        CEsDtmDefList::Records e;
        e.push_back(CEsDtmDefList::NewRecord());
        e.back()->systemId = id;
        e.back()->options = options;
        echosounders.AppendAll(std::move(e));
    }
    CSessionStorageDtmFile* Open()
    {
        dialog->Bar().initialGroup = kGroupStorage;
        dialog->Bar().initialPage = 14;
        if (!dialog->OnInitDialog())
            return nullptr;
        return qobject_cast<CSessionStorageDtmFile*>(dialog->Property().GetContent());
    }
    CSysDefList systems;
    CEsDtmDefList echosounders;
};

void Choose(QGridCtrl& g, int row, int col, const QString& text)
{
    g.SetItemText(row, col, text);
    g.GetCell(row, col)->SetState(g.GetCell(row, col)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, col, 0);
}

std::vector<int> ShownRows(const QGridCtrl& g)
{
    std::vector<int> rows;
    for (int r = 0; r < g.GetRowCount(); ++r)
        if (g.GetRowHeight(r) > 0)
            rows.push_back(r);
    return rows;
}
} // namespace

TEST(StorageDtmPage, TypesNamesAndRows)
{
    DtmFixture f;
    f.AddSystem(3, "Multibeam", CSessionStorageDtmFile::kStoresData | CSessionStorageDtmFile::kUsedForStorage);
    f.dialog->Storage().dtmType = 0;
    f.session.AutoSurvey.AutoSplitMode = 0; // the mapping file is offered
    CSessionStorageDtmFile* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->FileGrid();
    EXPECT_EQ(ShownRows(g), (std::vector<int>{0}));
    EXPECT_EQ(page->SystemsGrid().GetRowCount(), 1) << "only the header row";
    EXPECT_FALSE(page->HeaderShown());

    // A user-defined name follows a type change with the new extension.
    f.dialog->Storage().dtmNamingMode = 1;
    f.dialog->Storage().dtmPath = "C:\\Dtm\\Line 7.pro";
    Choose(g, 0, 1, "*.pts - ASCII Grid (East North Depth)");
    EXPECT_EQ(f.dialog->Storage().dtmType, 3);
    EXPECT_EQ(f.dialog->Storage().dtmPath, "Line 7.pts");
    EXPECT_EQ(ShownRows(g), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(page->SystemsGrid().GetRowCount(), 2);
    EXPECT_EQ(page->SystemsGrid().GetColumnCount(), 1);

    // The database name with type 1.
    Choose(g, 0, 1, "*.pts - ASCII Grid (Extended Format)");
    Choose(g, 1, 1, "Use Database storage name");
    EXPECT_EQ(f.dialog->Storage().dtmNamingMode, 0);
    EXPECT_EQ(f.dialog->Storage().dtmPath, "Survey - 0001.pts");
    EXPECT_EQ(ShownRows(g), (std::vector<int>{0, 1, 2}));

    // Flagged footprints: type 7, the format row still shows the processed-data entry.
    Choose(g, 0, 1, "*.kvt - Dorvu Processing");
    Choose(g, 4, 1, "Flagged footprints are not stored");
    EXPECT_EQ(f.dialog->Storage().dtmType, 7);
    EXPECT_EQ(g.GetItemText(0, 1), "*.kvt - Dorvu Processing");

    // A mapping file has layers; the name is cut to 11 characters.
    Choose(g, 0, 1, "*.pro - Dorvu Mapping");
    QGridCtrl& s = page->SystemsGrid();
    ASSERT_EQ(s.GetColumnCount(), 2);
    EXPECT_EQ(s.GetItemText(0, 1), "Layer name");
    Choose(s, 1, 1, "  A layer name of twenty ");
    EXPECT_EQ(std::string(f.echosounders.FindById(3)->layerFile), "A layer nam");
    // The single definition is always used.
    if (auto* c = dynamic_cast<CGridCellCheck*>(s.GetCell(1, 0)))
        c->SetCheck(false);
    Choose(s, 1, 0, s.GetItemText(1, 0));
    EXPECT_NE(f.echosounders.FindById(3)->options & CSessionStorageDtmFile::kUsedForStorage, 0);
    f.dialog->OnCancel();
}

// The "..." of a user-defined name asks under its own title in the DTM
// folder; with the database's name it only beeps.
TEST(StorageDtmPage, SaveDialogTitle)
{
    DtmFixture f;
    f.AddSystem(3, "Multibeam", CSessionStorageDtmFile::kStoresData | CSessionStorageDtmFile::kUsedForStorage);
    f.dialog->Storage().dtmType = 3;
    f.dialog->Storage().dtmNamingMode = 1;
    f.dialog->Storage().dtmPath = "Line 7.pts";
    Testing::ScriptedFileDialog files;
    f.dialog->m_fileDialogs = &files;
    CSessionStorageDtmFile* page = f.Open();
    ASSERT_NE(page, nullptr);
    ClickButton(page->FileGrid(), CSessionStorageDtmFile::kFileUserName, 1, 0);
    ASSERT_EQ(files.runs, 1);
    EXPECT_EQ(files.presets.title.str(),
              "Save DTM in " + CProjectSettings::Instance().GetFolder(kProjectFolderDtmData, false).str());
    EXPECT_EQ(files.flags & (OFN_HIDEREADONLY | OFN_NOCHANGEDIR), DWORD(OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
    f.dialog->OnCancel();
}

TEST(StorageDtmPage, SplitBySizeAndTheBatchRule)
{
    DtmFixture f;
    f.session.AutoSurvey.AutoSplitMode = 3;
    f.dialog->Storage().dtmType = 2;
    CSessionStorageDtmFile* page = f.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FileGrid().GetItemText(0, 1), "") << "the mapping file is not offered";
    f.dialog->OnCancel();

    DtmFixture b;
    b.dialog->Values().batchMode = true;
    b.dialog->Storage().dtmNamingMode = 1;
    b.dialog->Storage().dtmType = 13;
    page = b.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(b.dialog->Storage().dtmType, 3);
    EXPECT_EQ(page->FileGrid().GetItemText(0, 1), "*.pts - ASCII Grid (East North Depth)");
    b.dialog->OnCancel();
}

TEST(StorageDtmPage, WsvHeaderRows)
{
    char tmpl[] = "/tmp/rux-wsv-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    fs::create_directories(root / "settings");
    std::ofstream(root / "settings" / "WSVTable.xml") << R"(<WSV><LageStatus>
  <Entry id="100" value1="DHDN" value2="GK"/><Entry id="200" value1="ETRS89" value2="UTM"/></LageStatus>
  <HoehenStatus><Entry id="160" value1="DHHN92" value2="NHN"/></HoehenStatus>
  <SchwingerFrequenz><Entry id="210" value1="210" value2="kHz"/></SchwingerFrequenz>
  <Default combobox="id - value1"/></WSV>)";
    DtmFixture f;
    f.dialog->Values().qualityStandard = 2;
    f.dialog->Storage().dtmType = 10;
    // A record whose position status the table does not know.
    sWsvUserHeader stored = CWSV::NewHeader();
    stored.positionStatus = 77;
    stored.heightStatus = 160;
    std::array<std::uint8_t, kWsvUserHeaderSize> bytes{};
    std::memcpy(bytes.data(), &stored, sizeof stored);
    f.dialog->m_WsvHeader = bytes;
    f.dialog->Bar().initialGroup = kGroupStorage;
    f.dialog->Bar().initialPage = 14;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    auto* page = qobject_cast<CSessionStorageDtmFile*>(f.dialog->Property().GetContent());
    ASSERT_NE(page, nullptr);
    page->m_wsvSettingsFolder = (root / "settings").string();
    page->m_wsvProgramFolder = "/nonexistent/";
    page->BuildHeaderRows();
    page->ShowHeaderRows();
    ASSERT_TRUE(page->HeaderShown());
    EXPECT_EQ(page->HeaderGroup().title(), "MBES Header Information (TABLE READ FROM PUBLIC FOLDER)");
    QGridCtrl& h = page->HeaderGrid();
    ASSERT_EQ(h.GetRowCount(), 11);
    EXPECT_EQ(h.GetItemText(CSessionStorageDtmFile::kHeaderPositionStatus, 1), "77");
    EXPECT_EQ(h.GetCell(CSessionStorageDtmFile::kHeaderPositionStatus, 1)->GetTextClr(), 0x0000FFu) << "red";
    EXPECT_EQ(h.GetItemText(CSessionStorageDtmFile::kHeaderHeightStatus, 1), "160 - DHHN92");
    auto record = [&] {
        sWsvUserHeader r;
        std::memcpy(&r, f.dialog->m_WsvHeader->data(), sizeof r);
        return r;
    };
    EXPECT_EQ(record().positionStatus, 77) << "showing never changes the record";

    Choose(h, CSessionStorageDtmFile::kHeaderWaterway, 1, "abc");
    EXPECT_EQ(record().waterway, 1);
    Choose(h, CSessionStorageDtmFile::kHeaderOffice, 1, "0");
    EXPECT_EQ(record().office, 1);
    Choose(h, CSessionStorageDtmFile::kHeaderJobName, 1, QString(50, 'J'));
    EXPECT_EQ(CWSV::GetText(record().jobName, 40), std::string(39, 'J'));
    Choose(h, CSessionStorageDtmFile::kHeaderPositionStatus, 1, "200 - ETRS89");
    EXPECT_EQ(record().positionStatus, 200);
    Choose(h, CSessionStorageDtmFile::kHeaderFrequency, 1, "210 - 210");
    const double frequency = record().frequency;
    EXPECT_EQ(frequency, 210.0);

    // Another type hides the section and keeps the record.
    Choose(page->FileGrid(), 0, 1, "*.pro - Dorvu Mapping");
    EXPECT_FALSE(page->HeaderShown());
    EXPECT_TRUE(f.dialog->m_WsvHeader.has_value());
    f.dialog->OnCancel();
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(StorageDtmPage, DynamicSurfaceLocksThePage)
{
    for (int standard : {0, 2})
    {
        DtmFixture f;
        f.AddSystem(3, "Multibeam", CSessionStorageDtmFile::kStoresData | CSessionStorageDtmFile::kUsedForStorage);
        f.dialog->SetSoundingFileFormat(3, 0);
        f.dialog->Values().qualityStandard = standard;
        f.dialog->Storage().dtmType = 10;
        f.dialog->m_WsvHeader = std::array<std::uint8_t, kWsvUserHeaderSize>{};
        CSessionStorageDtmFile* page = f.Open();
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(standard);
        EXPECT_EQ(page->isEnabled(), standard == 2) << "only a WSV project keeps its header editable";
        EXPECT_FALSE(page->FileGrid().isEnabled());
        EXPECT_FALSE(page->SystemsGrid().isEnabled());
        EXPECT_TRUE(page->SystemsGrid().GetCell(1, 0)->IsReadOnly());
        EXPECT_EQ(page->HeaderShown(), standard == 2);
        if (standard == 2)
        {
            EXPECT_TRUE(page->HeaderGrid().isEnabled());
        }
        f.dialog->OnCancel();
    }
}
