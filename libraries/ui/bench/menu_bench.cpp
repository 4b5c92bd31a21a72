// Opening a page's context menu: the menu with images loaded from its
// resources (menu, three toolbars) and its popup built, beside a plain QMenu
// given the same actions and icons directly. Compare the pair of one run.
#include "libraries/ui/BitmapMenu.h"

#include "libraries/ui/base/BitmapResources.h"
#include "libraries/util/ProgramEnvironment.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace
{
// LoadToolbars takes these ids as one array, and each of them stands for both a button list and an
// image strip, registered below under the same number.
constexpr unsigned kBenchMenuId = 42000;
constexpr unsigned kBenchToolbarIds[] = {42001, 42002, 42003};
constexpr int kBenchItems = 24;

// Builds the resources once per process. The benchmark function can be entered several times while
// the library settles the iteration count, and the flag turns later calls into a quick return.
void RegisterBenchMenuResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string menu = "POPUP \"Page\"\n";
    // Item i carries command 43000 + i. The test for 5 comes first, so item 0 is greyed and not
    // checked, while 7, 14 and 21 are checked.
    for (int i = 0; i < kBenchItems; ++i)
        menu += "    MENUITEM \"Item &" + std::to_string(i) + "\\tCtrl+" + std::to_string(i % 10) + "\", " +
                std::to_string(43000 + i) +
                (i % 5 == 0   ? ", GRAYED"
                 : i % 7 == 0 ? ", CHECKED"
                              : "") +
                "\n";
    menu += "END\n";
    Rux::RegisterResource("", "MENU", WORD(kBenchMenuId), std::vector<BYTE>(menu.begin(), menu.end()));
    for (int t = 0; t < 3; ++t)
    {
        std::string toolbar = "TOOLBAR 16, 15\n";
        // Deals the commands out in turn: toolbar 0 gets 43000, 43003 and so on to 43021. Each
        // toolbar has eight buttons and no command appears twice.
        for (int i = t; i < kBenchItems; i += 3)
            toolbar += " BUTTON " + std::to_string(43000 + i) + "\n";
        const unsigned id = kBenchToolbarIds[t];
        Rux::RegisterResource("", "TOOLBAR", WORD(id), std::vector<BYTE>(toolbar.begin(), toolbar.end()));
        // 16 * 24 / 3 gives a strip 128 pixels wide, one 16-pixel image for each of the eight
        // buttons.
        sBitmapResource strip{16 * kBenchItems / 3, 15, {}};
        strip.rgb.assign(std::size_t(strip.width) * 15, 0x336699u + std::uint32_t(t));
        RegisterBitmapResource(id, strip);
    }
}

void BM_BitmapMenuOpen(benchmark::State& st)
{
    RegisterBenchMenuResources();
    for (auto _ : st)
    {
        // Made inside the loop, so destroying the menu is timed as well.
        CBitmapMenu menu;
        menu.LoadMenu(kBenchMenuId);
        menu.LoadToolbars(kBenchToolbarIds, 3);
        QMenu* popup = menu.GetSubMenu(0)->GetMenu();
        popup->ensurePolished();
        benchmark::DoNotOptimize(popup->sizeHint());
    }
}
BENCHMARK(BM_BitmapMenuOpen)->Unit(benchmark::kMicrosecond);

void BM_PlainMenuOpen(benchmark::State& st)
{
    QImage image(16, 15, QImage::Format_ARGB32);
    image.fill(0xFF336699u);
    for (auto _ : st)
    {
        QMenu bar;
        QMenu* popup = bar.addMenu("Page");
        for (int i = 0; i < kBenchItems; ++i)
        {
            QAction* a = popup->addAction(QIcon(QPixmap::fromImage(image)),
                                          QStringLiteral("Item &%1\tCtrl+%2").arg(i).arg(i % 10));
            a->setEnabled(i % 5 != 0);
            if (i % 7 == 0)
            {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
        popup->ensurePolished();
        benchmark::DoNotOptimize(popup->sizeHint());
    }
}
BENCHMARK(BM_PlainMenuOpen)->Unit(benchmark::kMicrosecond);
} // namespace
