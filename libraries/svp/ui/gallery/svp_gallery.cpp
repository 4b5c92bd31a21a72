// Writes pictures of the sound-velocity windows into a folder: the profile
// page with its chart, the import dialog on a cast with a down- and an
// up-cast, the monitor dialog, the layout editor with a user format and the
// file preview. Run by scripts/screenshots.
#include <string>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "libraries/ascii/ui/DiaASCIIPreview.h"
#include "libraries/ascii/ui/DiaLayoutAscii.h"
#include "libraries/svp/UserFormats.h"
#include "libraries/svp/ui/DiaImportSvp.h"
#include "libraries/svp/ui/PropertyPageSvp.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

namespace
{
// Builds each window on made-up data, drives it through its own handlers without an event loop,
// and saves what it paints as a PNG. One generated cast file feeds the page, the dialogs, the
// editor and the preview. Registry and user data are pointed at a scratch folder before any window
// exists, so the pictures do not depend on the settings of whoever runs the program.
void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    QApplication::processEvents();
    // grab() renders the widget into a pixmap. A failed write is reported and the run goes on with
    // the next picture; the exit code stays 0.
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
    w.hide();
}

// A cast to 40 m and back, comma separated: depth, speed, temperature,
// salinity, conductivity, density, pressure.
std::string Cast()
{
    std::string text;
    const auto line = [&text](double d) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f,35.0,42.0,1026.0,%.3f\n", d,
                      1480.0 + 12 * std::exp(-d / 15) + d * 0.05, 8 + 6 * std::exp(-d / 12), d / 10.0 + 1.0);
        text += buf;
    };
    for (int k = 1; k <= 80; ++k)
        line(k * 0.5);
    // The up-cast is sparser and shifted by 0.2 m: k = 79 gives 39.3 m, then every 1.5 m up to 1.8
    // m at k = 4. The deepest sample remains the 40 m one of the down-cast.
    for (int k = 79; k >= 2; k -= 3)
        line(k * 0.5 - 0.2);
    return text;
}

class Owner : public Rux::Svp::ui::ISvpPageOwner
{
public:
    // The page needs an owner to report edits to; nothing here has to react to them.
    void SvpPageChanged() override {}
};
} // namespace

int main(int argc, char** argv)
{
    // Answered before the application is created, so asking for help makes no folder and no
    // window.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: svp_gallery [FOLDER]\n\nWrites pictures of the sound-velocity windows into FOLDER (the "
                    "current folder without one).\n");
        return 0;
    }
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    QTemporaryDir scratch;
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    ::setenv("XDG_DATA_HOME", scratch.filePath("data").toLocal8Bit().constData(), 1);
    const std::string castFile = scratch.filePath("cast.csv").toStdString();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(castFile) << Cast();

    // The profile page over two profiles.
    Rux::Svp::CVelocityProfileWrapper list;
    for (int id : {1, 2})
    {
        Rux::Svp::CVelocityProfile p;
        Rux::Svp::ProfileAnalysis a;
        Rux::Svp::ReadAndAnalyseProfile(castFile, p, a, 10, {}, 1.0);
        p.SetRangeFlags(1.0);
        p.id = id;
        // Both profiles come from the same file, so the id and a time one hour apart are what tell
        // them apart.
        p.time = 1797500000 + id * 3600;
        p.latitude = 53.4521;
        p.longitude = 4.8123;
        list.profiles.push_back(p);
    }
    // An index into the list, counted from 0: the second profile, with id 2.
    list.selected = 1;
    int quantity = Rux::Svp::kColumnVelocity;
    Owner owner;
    Rux::Svp::ui::CPropertyPageSvp page(&owner);
    // The page works on the caller's list through this pointer, so the list is declared before the
    // page and outlives it.
    page.SetProfiles(&list, &quantity);
    page.SetDecimals(2);
    page.resize(560, 520);
    page.OnInitDialog();
    page.show();
    QApplication::processEvents();
    page.Relayout();
    Save(page, dir, "svp-profile-page.png");

    Rux::Svp::ui::sSvpImportSettings settings;
    settings.format = 10;
    Rux::Svp::ui::CDiaImportSvp import(scratch.path().toStdString(), settings, castFile, 53.45, 1, nullptr, 0);
    import.OnInitDialog();
    Save(import, dir, "svp-import.png");

    // The monitor dialog is given a folder in its settings and no file; the last argument, 1
    // instead of 0, selects that mode.
    settings.folder = scratch.path().toStdString();
    Rux::Svp::ui::CDiaImportSvp monitor(scratch.path().toStdString(), settings, "", 53.45, 1, nullptr, 1);
    monitor.OnInitDialog();
    Save(monitor, dir, "svp-monitor.png");

    using Rux::Format::ASCII::ui::CDiaLayoutAscii;
    using Rux::Format::ASCII::ui::CLayoutEditorPresenter;
    auto categories = Rux::Svp::ui::SvpCategories();
    CDiaLayoutAscii editor(categories, true, Rux::Svp::UserDefinedSvpFormatsPath(), castFile, 0);
    editor.OnInitDialog();
    // A new format has to be there first, as the edits below fill in its name, delimiter and
    // fields.
    editor.OnCommand(CDiaLayoutAscii::IDC_NEW);
    auto& presenter = editor.Presenter();
    presenter.EditSetting(CLayoutEditorPresenter::kRowName, "Probe CSV");
    presenter.EditSetting(CLayoutEditorPresenter::kRowDelimited, "COMMA");
    for (const char* category : {"Depth", "Velocity", "Temperature"})
    {
        // AddField returns the number of the new field, which the edit needs to address the right
        // one.
        const int field = presenter.AddField();
        presenter.EditFields(CLayoutEditorPresenter::kColCategory, {{field, category}});
    }
    editor.OnCommand(CDiaLayoutAscii::ID_DUPLICATE);
    editor.resize(760, 500);
    editor.show();
    QApplication::processEvents();
    Save(editor, dir, "layout-editor.png");

    Rux::Format::ASCII::ui::CDiaASCIIPreview preview;
    preview.ShowFile(castFile);
    preview.resize(560, 400);
    Save(preview, dir, "ascii-preview.png");
    return 0;
}
