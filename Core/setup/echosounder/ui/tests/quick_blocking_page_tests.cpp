// The quick blocking page offscreen: its rows per system, the step
// buttons' states, presses applied at once and coalesced on the apply
// timer (driven by hand, no waiting), a pending step applied when the page
// closes, and the setup dialog's map and row height kept per user.
#include "Core/setup/echosounder/ui/PageEchoSounderQuickBlocking.h"

#include "Core/dialogs/ui/DiaQuickBlockingSetup.h"
#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/Registry.h"

#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

using namespace Rux::Echosounder;
using namespace Rux::Echosounder::ui;

namespace
{
// The expectations inside the two methods run on every call the page makes: changes are announced
// with enableApply false, and applying is forced.
class RecordingHost : public IPageHost
{
public:
    std::vector<int> flags;
    int applies = 0;
    void SetModified(int f, bool enableApply) override
    {
        flags.push_back(f);
        EXPECT_FALSE(enableApply);
    }
    void ApplySettings(bool force) override
    {
        EXPECT_TRUE(force);
        ++applies;
    }
};

// One system with one definition under the same id 7. The page gets pointers to these members, so
// they must outlive it; closing a page inside a test body keeps to that.
class QuickBlockingPage : public ::testing::Test
{
protected:
    std::filesystem::path dir;
    sSysDef system{};
    CEsDtmDefList definitions;
    RecordingHost host;

    void SetUp() override
    {
        dir =
            std::filesystem::temp_directory_path() / ("rux_qbp_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        system.id = 7;
        system.type = 20;
        auto d = CEsDtmDefList::NewRecord();
        // Fields not set below are zero, which is where the lower depth limit of 0 in the tests
        // comes from.
        std::memset(d->bytes, 0, sizeof d->bytes);
        d->systemId = 7;
        d->maxDepth = 1000;
        d->minAngle = -60;
        d->maxAngle = 60;
        // The list takes the record over; release stops the local pointer from freeing it.
        definitions.AddTail(d.release());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::filesystem::remove_all(dir);
    }
    // Returns the very record the page works on, so tests can change it under the page and see the
    // page's edits at once.
    sEsDtmDef& Def() { return *definitions.FindById(7); }
    std::unique_ptr<CPageEchoSounderQuickBlocking> Page(int32_t options)
    {
        // Set before OnInitDialog, because the rows are built from the options there.
        Def().options = options;
        auto page = std::make_unique<CPageEchoSounderQuickBlocking>();
        page->system = &system;
        page->definitions = &definitions;
        page->host = &host;
        page->OnInitDialog();
        return page;
    }
};
} // namespace

TEST_F(QuickBlockingPage, RowsPerSystemAndButtonStates)
{
    auto page = Page(4 | 8 | 16 | 128 | 256);
    // Five option bits give five blocks of two rows with four separators between them: 5 * 2 + 4 =
    // 14.
    EXPECT_EQ(page->Grid()->GetRowCount(), 14);
    EXPECT_FALSE(page->Grid()->isHidden());
    EXPECT_TRUE(page->Hint()->isHidden());
    EXPECT_EQ(page->Grid()->GetItemText(0, 1), "Depth");
    EXPECT_EQ(page->Grid()->GetItemText(1, 1), "+0.00 to +1000.00");
    EXPECT_EQ(page->Grid()->GetRowHeight(2), 6); // the separator: a fifth of 30
    // Depth 0 to 1000: lower "+" and upper "-" only.
    EXPECT_TRUE(page->ButtonEnabled(0, 0));
    EXPECT_FALSE(page->ButtonEnabled(1, 0));
    EXPECT_FALSE(page->ButtonEnabled(0, 2));
    EXPECT_TRUE(page->ButtonEnabled(1, 2));
    EXPECT_EQ(page->ItemValue(1, 2), kUpperMinus);
    EXPECT_FALSE(page->ButtonEnabled(0, 1)); // the description is no button

    // A change of the system colours builds the grid again from the definition.
    Def().maxDepth = 500;
    QPalette dark = page->palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 40));
    page->setPalette(dark);
    // No Refresh is called here: the new text can only come from the rebuild that the palette
    // change sets off.
    EXPECT_EQ(page->Grid()->GetItemText(1, 1), "+0.00 to +500.00");

    system.type = 26;
    page->Refresh();
    // With the same five option bits this system type keeps a single block of two rows.
    EXPECT_EQ(page->Grid()->GetRowCount(), 2);
    Def().options = 0;
    page->Refresh();
    EXPECT_TRUE(page->Grid()->isHidden());
    EXPECT_FALSE(page->Hint()->isHidden());
}

TEST_F(QuickBlockingPage, PressesApplyAtOnceThenOnTheTickAndAPendingOneOnClose)
{
    auto page = Page(16); // sector, rows 0 and 1
    page->OnClick(0, 0);  // lower "+": widens to -70, applied at once
    EXPECT_EQ(Def().minAngle, -70.0);
    EXPECT_EQ(host.applies, 1);
    EXPECT_EQ(host.flags, (std::vector<int>{Rux::Echosounder::kChangedSettings}));
    EXPECT_TRUE(page->ApplyTimer()->isActive());
    page->OnClick(0, 0);
    page->OnClick(0, 0); // -90: the bound
    // Steps of 10 lead from -70 over -80 to -90. The definition follows each press at once, while
    // the host has still been asked to apply only once.
    EXPECT_EQ(Def().minAngle, -90.0);
    EXPECT_FALSE(page->ButtonEnabled(0, 0));
    page->OnClick(0, 0); // disabled: nothing
    EXPECT_EQ(Def().minAngle, -90.0);
    EXPECT_EQ(host.applies, 1);
    page->OnApplyTimer(); // the two presses together
    EXPECT_EQ(host.applies, 2);
    // The timer keeps running after it has applied something, so presses in the next interval are
    // gathered again. Only a tick with nothing pending stops it.
    EXPECT_TRUE(page->ApplyTimer()->isActive());
    page->OnApplyTimer(); // nothing pending: the timer stops
    EXPECT_EQ(host.applies, 2);
    EXPECT_FALSE(page->ApplyTimer()->isActive());

    // The timer is idle at this point, so this press applies immediately and starts it again; the
    // next one has to wait.
    page->OnClick(1, 2); // upper "-": 50, at once
    page->OnClick(1, 2); // 40, pending
    EXPECT_EQ(host.applies, 3);
    // Destroying the page must apply the waiting step, or the move to 40 would never reach the
    // host.
    page.reset();
    EXPECT_EQ(host.applies, 4);
}

TEST_F(QuickBlockingPage, SetupChangesTheStepsOnlyOnOkAndTheyAreKept)
{
    auto page = Page(4);
    int shown = 0;
    page->runModal = [&](QDialog& d) {
        ++shown;
        auto& setup = dynamic_cast<CDiaQuickBlockingSetup&>(d);
        setup.Grid()->SetItemText(1, CDiaQuickBlockingSetup::kColumnStep, "100");
        // Setting the cell text alone does not finish an edit, so the test makes the end-of-edit
        // call itself.
        setup.OnEndEdit(1, CDiaQuickBlockingSetup::kColumnStep);
        setup.HeightEdit()->setText("40");
        // The first showing makes the same edits and is then cancelled, which is why the step
        // stays 2 and the height 30 after it.
        if (shown == 1)
            return int(QDialog::Rejected);
        setup.OnOK();
        return setup.result();
    };
    page->OnSetup();
    EXPECT_EQ(page->Parameters().at(BlockParameterDepth).step, 2.0);
    EXPECT_EQ(page->RowHeight(), 30);
    page->OnSetup();
    EXPECT_EQ(page->Parameters().at(BlockParameterDepth).step, 100.0);
    EXPECT_EQ(page->RowHeight(), 40);
    EXPECT_EQ(page->Grid()->GetRowHeight(0), 40);
    page->OnClick(0, 0);
    // The lower limit starts at 0, so one press with the new step gives 100.
    EXPECT_EQ(Def().minDepth, 100.0);
    page.reset(); // kept when the page closes

    // A new page object has only the user's registry file to take these values from.
    auto again = Page(4);
    EXPECT_EQ(again->Parameters().at(BlockParameterDepth).step, 100.0);
    EXPECT_EQ(again->RowHeight(), 40);
}
