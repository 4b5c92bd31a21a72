// The project file dialog: presets kept without a project, the proposed
// name of a locked dialog, name filters from project filters, a scripted
// service standing in for the operator, and the program's own Qt dialog
// run offscreen: every path of a multiple selection comes back, and a
// locked dialog cannot be left by any of its ways out of the folder.
#include "libraries/ui/FileDialog.h"

#include "platform/win32/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Answers each dialog with the next scripted paths and remembers what the
// dialog was set up with.
class ScriptedFileDialogs : public Rux::IFileDialogService
{
public:
    std::vector<std::vector<CString>> answers;
    std::vector<sFileDialogPresets> seen;
    int RunFileDialog(CRUXFileDialog& dialog) override
    {
        seen.push_back(dialog.GetPresets());
        if (answers.empty())
            return IDCANCEL;
        dialog.SetResult(answers.front());
        answers.erase(answers.begin());
        return IDOK;
    }
    bool BrowseForFolder(CString& path, const CString&, QWidget*, bool) override
    {
        if (answers.empty())
            return false;
        path = answers.front().front();
        answers.erase(answers.begin());
        return true;
    }
};

using FileDialogAction = std::function<void(QFileDialog*)>;

// Runs the action on the next file dialog that comes up.
void ScriptNextFileDialog(FileDialogAction action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
        // A script that left the dialog up must not hang the test.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

struct FileDialogFolder
{
    QTemporaryDir dir;
    QString root;
    FileDialogFolder()
    {
        root = QFileInfo(dir.path()).canonicalFilePath();
        QDir(root).mkdir("sub");
        for (const char* name : {"a.xml", "b.xml", "e.xml", "c.txt", "sub/d.xml"})
        {
            QFile f(root + "/" + name);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
    }
    CString Path(const char* name) const { return CString((root + "/" + name).toUtf8().constData()); }
};

class FileDialogQt : public ::testing::Test
{
protected:
    void SetUp() override { Rux::SetFileDialogService(std::make_shared<Rux::QtFileDialogService>()); }
    void TearDown() override { Rux::SetFileDialogService(nullptr); }
    FileDialogFolder folder;
};
} // namespace

TEST(FileDialog, WithoutProjectOnlyTheTypeAndLockAreKept)
{
    CRUXFileDialog dlg(true, "set", "D:\\Jobs\\P1\\Settings\\Display\\Pipelay.xml", OFN_HIDEREADONLY, "Sets|*.set|");
    dlg.SetFileType(kProjectFolderDisplaySettings, false, 1);
    const sFileDialogPresets& p = dlg.GetPresets();
    EXPECT_EQ(p.fileType, 0x200000u);
    EXPECT_FALSE(p.allowBrowsing);
    EXPECT_EQ(p.fileName, CString("D:\\Jobs\\P1\\Settings\\Display\\Pipelay.xml"));
    EXPECT_EQ(p.defaultExtension, CString("set"));
    EXPECT_EQ(p.filter, CString("Sets|*.set|"));
    EXPECT_EQ(p.initialFolder, CString());

    // A folder given by the caller: the type is forgotten, and locked, only
    // the name part of the proposed file stays (either separator).
    struct
    {
        const char* preset;
        bool browse;
        const char* proposed;
    } const cases[] = {
        {"D:\\Jobs\\P1\\Tide\\harbour.pxb", false, "harbour.pxb"},
        {"/srv/jobs/P1/Tide/harbour.pxb", false, "harbour.pxb"},
        {"harbour.pxb", false, "harbour.pxb"},
        {"/srv/jobs/P1/Tide/harbour.pxb", true, "/srv/jobs/P1/Tide/harbour.pxb"},
    };
    for (const auto& c : cases)
    {
        CRUXFileDialog folderDlg(false, nullptr, c.preset);
        folderDlg.SetFileType(kProjectFolderTide);
        folderDlg.SetInitialFolder("/srv/jobs/P1/Tide", c.browse);
        EXPECT_EQ(folderDlg.GetPresets().fileType, 0u);
        EXPECT_EQ(folderDlg.GetPresets().fileName, CString(c.proposed)) << c.preset;
        EXPECT_EQ(folderDlg.GetPresets().initialFolder, CString("/srv/jobs/P1/Tide"));
    }
}

TEST(FileDialog, ProjectFiltersBecomeNameFilters)
{
    struct
    {
        std::string filter;
        std::vector<std::string> names;
    } const cases[] = {
        {"BMR Files (*.bmr)|*.bmr|All Files (*.*)|*.*|", {"BMR Files (*.bmr)", "All Files (*.*)"}},
        {"Sounding Grid Files (*.grd)|*.grd|", {"Sounding Grid Files (*.grd)"}},
        {"Tide Files (*.pxb; *.pxn)|*.pxb; *.pxn|", {"Tide Files (*.pxb *.pxn)"}},
        {std::string("Tide Files (*.pxb; *.pxn)\0*.pxb; *.pxn\0\0", 39), {"Tide Files (*.pxb *.pxn)"}},
        {"Sets|*.set||", {"Sets (*.set)"}},
        {"Nothing||Sets|*.set|", {"Sets (*.set)"}}, // a pair without patterns is left out
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDialogNameFilters(CString(c.filter)), c.names) << c.filter;
}

TEST(FileDialog, ServiceAnswersTheDialog)
{
    // Without a service installed nothing is chosen.
    CRUXFileDialog nothing(true);
    EXPECT_EQ(nothing.DoModal(), IDCANCEL);
    std::vector<CString> paths{"left over"};
    nothing.GetSelectedPaths(paths);
    EXPECT_TRUE(paths.empty());
    CString folder = "/srv/jobs";
    EXPECT_FALSE(BrowseForFolder(folder, "Folder", nullptr, false));
    EXPECT_EQ(folder, CString("/srv/jobs"));

    auto script = std::make_shared<ScriptedFileDialogs>();
    Rux::SetFileDialogService(script);
    script->answers = {{"/p/a.db", "/p/b.db", "/p/c.db"}, {"/p/a.db", "/p/b.db"}, {"/p/Display"}};
    CRUXFileDialog multi(true, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    multi.SetInitialFolder("/p");
    ASSERT_EQ(multi.DoModal(), IDOK);
    multi.GetSelectedPaths(paths);
    EXPECT_EQ(paths, (std::vector<CString>{"/p/a.db", "/p/b.db", "/p/c.db"}));
    EXPECT_EQ(script->seen.back().initialFolder, CString("/p"));
    // A single-selection dialog hands back one path.
    CRUXFileDialog single(true);
    ASSERT_EQ(single.DoModal(), IDOK);
    single.GetSelectedPaths(paths);
    EXPECT_EQ(paths, std::vector<CString>{"/p/a.db"});
    EXPECT_EQ(single.GetPathName(), CString("/p/a.db"));
    EXPECT_TRUE(BrowseForFolder(folder, "Folder", nullptr, true));
    EXPECT_EQ(folder, CString("/p/Display"));
    Rux::SetFileDialogService(nullptr);
}

TEST_F(FileDialogQt, MultipleSelectionReturnsEveryPath)
{
    CRUXFileDialog dlg(true, "xml", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "Settings (*.xml)|*.xml|");
    dlg.SetInitialFolder(CString(folder.root.toUtf8().constData()));
    dlg.SetTitle("Select Settings from /srv");
    QStringList filters;
    QString title;
    ScriptNextFileDialog([&](QFileDialog* d) {
        filters = d->nameFilters();
        title = d->windowTitle();
        d->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.xml\" \"b.xml\" \"e.xml\"");
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<CString> paths;
    dlg.GetSelectedPaths(paths);
    EXPECT_EQ(paths, (std::vector<CString>{folder.Path("a.xml"), folder.Path("b.xml"), folder.Path("e.xml")}));
    EXPECT_EQ(filters, QStringList{"Settings (*.xml)"});
    EXPECT_EQ(title, QStringLiteral("Select Settings from /srv"));

    ScriptNextFileDialog([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    dlg.GetSelectedPaths(paths);
    EXPECT_TRUE(paths.empty());
}

TEST_F(FileDialogQt, LockedDialogStaysInItsFolder)
{
    // No default extension, so that a folder's name stays a folder's name.
    CRUXFileDialog dlg(true, nullptr, "/elsewhere/Settings/a.xml", OFN_FILEMUSTEXIST, "Settings (*.xml)|*.xml|");
    dlg.SetInitialFolder(CString(folder.root.toUtf8().constData()), false);
    bool lookInEnabled = true;
    bool upVisible = true;
    bool newFolderVisible = true;
    QString proposed;
    QStringList listed;
    QString afterUp;
    QString afterFolderName;
    bool openAfterOutside = false;
    ScriptNextFileDialog([&](QFileDialog* d) {
        lookInEnabled = d->findChild<QComboBox*>("lookInCombo")->isEnabled();
        upVisible = d->findChild<QToolButton*>("toParentButton")->isVisible();
        newFolderVisible = d->findChild<QToolButton*>("newFolderButton")->isVisible();
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        proposed = name->text();
        // The list shows the folder's files but no folder.
        auto* view = d->findChild<QAbstractItemView*>("listView");
        // The folder is listed by the model's own thread: give a loaded machine time.
        (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 15000);
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        // Up one level (the key or the hidden button) leads back.
        d->findChild<QToolButton*>("toParentButton")->click();
        (void)QTest::qWaitFor([&] { return d->directory().absolutePath() == folder.root; }, 15000);
        afterUp = d->directory().absolutePath();
        // A folder's name typed and confirmed does not open it.
        name->setText("sub");
        static_cast<QDialog*>(d)->accept();
        QApplication::processEvents();
        afterFolderName = d->directory().absolutePath();
        // A file of another folder is not taken.
        name->setText(folder.root + "/sub/d.xml");
        static_cast<QDialog*>(d)->accept();
        openAfterOutside = d->isVisible();
        name->setText("b.xml");
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(lookInEnabled);
    EXPECT_FALSE(upVisible);
    EXPECT_FALSE(newFolderVisible);
    EXPECT_EQ(proposed, "a.xml");
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"a.xml", "b.xml", "e.xml"})) << "no folder, no other type";
    EXPECT_EQ(afterUp, folder.root);
    EXPECT_EQ(afterFolderName, folder.root);
    EXPECT_TRUE(openAfterOutside);
    EXPECT_EQ(dlg.GetPathName(), folder.Path("b.xml"));
}

TEST_F(FileDialogQt, BrowseForFolderStartsAtThePathAndHandsBackTheChoice)
{
    CString path(folder.Path("sub"));
    bool newFolder = true;
    QString start;
    ScriptNextFileDialog([&](QFileDialog* d) {
        start = d->directory().absolutePath();
        newFolder = d->findChild<QToolButton*>("newFolderButton")->isVisible();
        d->findChild<QLineEdit*>("fileNameEdit")->setText(folder.root);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(BrowseForFolder(path, "Display set folder", nullptr, false));
    EXPECT_EQ(start, folder.root + "/sub");
    EXPECT_FALSE(newFolder);
    EXPECT_EQ(path, CString(folder.root.toUtf8().constData()));

    ScriptNextFileDialog([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(BrowseForFolder(path, "Display set folder", nullptr, true));
    EXPECT_EQ(path, CString(folder.root.toUtf8().constData()));
}
