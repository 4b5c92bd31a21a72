// Writes pictures of the display manager's six dialogs into a folder, on a
// scratch project with three display sets. Run by scripts/screenshots.
#include <string>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <mutex>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/ui/DiaAddDisplay.h"
#include "Core/displays/ui/DiaDMSettings.h"
#include "Core/displays/ui/DiaDisplayManager.h"
#include "Core/displays/ui/DiaDisplayTitle.h"
#include "Core/displays/ui/DiaManageSets.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

namespace
{
// Shows the dialog, lets Qt deliver the pending show and layout events so that the grab sees the
// finished layout, then hides it again. A picture that cannot be written is reported on stderr and
// the run goes on with the next one.
void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
    w.hide();
}

// One object serves both interfaces the dialogs ask for folders. The folder kind passed to
// GetFolder is ignored: each folder query ends at the scratch display settings folder.
class Folders : public Rux::IProjectFolders, public dm::ui::IProjectSettings
{
public:
    explicit Folders(std::string displays) : m_displays(std::move(displays)) {}
    CString GetFolder(DWORD, bool trailing) const override { return GetDisplaySettingsFolder(trailing); }
    CString GetProjectFolder() const override { return CString(m_displays.c_str()); }
    CString GetDisplaySettingsFolder(bool trailing) const override
    {
        return CString((trailing ? m_displays + "/" : m_displays).c_str());
    }
    CString GetTemplateDatabase() const override { return "/data/Harbour.db"; }
    CString GetUser() const override { return "Surveyor"; }

private:
    std::string m_displays;
};

// Answers the manager's calls to its document with fixed values, so that the dialog can be built
// and drawn without one.
class GalleryDM : public CDiaDisplayManager
{
public:
    using CDiaDisplayManager::CDiaDisplayManager;
    // Granted at once: main starts no thread that could change the set meanwhile.
    bool Lock() override { return true; }
    void Unlock() override {}
    void SetDialogIcon() override {}
    bool ShowOptionsDialog() override { return false; }
    bool ToggleTimeSyncDisplay() override { return false; }
    bool ToggleLogEditorDisplay() override { return true; }
    bool SetActiveDisplaySet(const CString&, bool) override { return false; }
};

// Has an icon for whatever kind is asked, so no kind drops out of the catalogue for want of one.
class AllKinds : public dm::IDisplayIconSource
{
public:
    bool GetIcon(int kind, const CString&, int w, int h, std::vector<uint32_t>& pixels) override
    {
        // One flat colour per kind, with the top byte kept at 0xFF. Kind 12 adds 0x483018 to
        // 0x204060 and gives 0xFF687078.
        pixels.assign(size_t(w) * size_t(h), 0xFF000000u | uint32_t(0x204060 + kind * 0x060402));
        return true;
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Handled before the application object and the output folder are made, and only when it is
    // the sole argument.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: display_manager_gallery [FOLDER]\n\nWrites pictures of the display manager's dialogs into "
                    "FOLDER (the current folder without one).\n");
        return 0;
    }
    // Qt needs the application object before the first widget is constructed.
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    QTemporaryDir scratch;
    // Must come before the first dialog, so that whatever the dialogs keep under this root goes to
    // the scratch folder, which is deleted with `scratch` at the end.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    const std::string displays = scratch.filePath("Settings/Display").toStdString();
    Folders folders(displays);

    dm::CSet survey("North Survey", "/data/Harbour.db", false);
    survey.m_description = "Main survey layout";
    survey.m_userName = "Surveyor";
    // The third argument is the active flag: Bridge and Helm run, Echo and Depth do not.
    survey.AddDisplay(dm::CDisplay(12, "Bridge", true, true));
    survey.AddDisplay(dm::CDisplay(10, "Helm", true, true));
    survey.AddDisplay(dm::CDisplay(7, "Echo", false, true));
    survey.AddDisplay(dm::CDisplay(23, "Depth", false, true));
    // Saved as well as kept in memory, because the import dialog looks for sets in this folder.
    survey.Save(displays.c_str(), true);
    dm::CSet harbour("Harbour", "/data/Harbour.db", false);
    harbour.AddDisplay(dm::CDisplay(12, "Quay", false, true));
    harbour.Save(displays.c_str(), true);
    dm::CSet("Transit", "", false).Save(displays.c_str(), true);

    dm::CAvailableDisplays kinds;
    AllKinds icons;
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    kinds.Build(dm::CKindImageList(16, 16), offered, "/none/", &icons);
    // Needs the finished catalogue, so it follows Build.
    survey.MarkAvailable(kinds);
    survey.SetOpen(true, false);

    // The manager gets pointers to the set, the catalogue and the folders. They are declared
    // before it and therefore outlive it.
    CDiaDisplayManager::IData data;
    data.activeSet = &survey;
    data.displayKinds = &kinds;
    data.projectSettings = &folders;
    GalleryDM manager(data, 0, 1, nullptr);
    manager.OnInitDialog();
    // Rows are ordered by kind, then title: Echo (7), Helm (10), Bridge (12), Depth (23). Row 1 is
    // therefore Helm, a running display, and the panel shows its window commands as well.
    manager.DisplayList()->clearSelection();
    manager.DisplayList()->topLevelItem(1)->setSelected(true);
    Save(manager, dir, "display-manager.png");

    dm::sDisplayManagerOptions options;
    options.startupMode = 1;
    options.saveLayoutOnClose = 1;
    options.displaySnap = 1;
    CDiaDMSettings settings(folders, options, nullptr);
    settings.OnInitDialog();
    Save(settings, dir, "display-options.png");

    CDiaManageSets sets("North Survey", &folders, nullptr, nullptr);
    sets.OnInitDialog();
    sets.show();
    QApplication::processEvents();
    Save(sets, dir, "display-sets.png");

    // Preselects kind 12 and, with the 1, ticks the launch box.
    CDiaAddDisplay add(survey, 12, &kinds, 1, nullptr);
    add.OnInitDialog();
    Save(add, dir, "display-add.png");

    // FindDisplay gives null for an unknown title and kind, so this pair must match a display
    // added above. The same holds for Echo below.
    CDiaCloneDisplay clone(survey, *survey.FindDisplay("Helm", 10), nullptr);
    clone.OnInitDialog();
    Save(clone, dir, "display-clone.png");

    // Looks through the same folder with North Survey as the active set, which leaves Harbour and
    // Transit to choose from.
    CDiaCloneFromSet import(survey, &kinds, displays.c_str(), nullptr);
    import.OnInitDialog();
    import.TitleEdit()->setText("Quay");
    Save(import, dir, "display-import.png");

    // Echo is not running, which is the state in which the manager allows a rename.
    CDiaEditTitle rename(survey, *survey.FindDisplay("Echo", 7), nullptr);
    rename.OnInitDialog();
    Save(rename, dir, "display-rename.png");
    return 0;
}
