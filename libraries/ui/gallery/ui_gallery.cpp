// Writes pictures of the controls into a folder: every cell kind, a row
// grid, an open colour list, a split setup dialog with its shortcut bar and a
// hosted grid page, the dialog base with its size grip, a question with its
// check box and All buttons, the three about boxes, the task panel, the
// labels, the project file dialog, toolbars with their combos, a context
// menu with images and the toolbar customiser. Run by scripts/screenshots.
#include "libraries/dib/DIB.h"
#include "libraries/ui/AboutBox.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/Label.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/RowGrid.h"
#include "libraries/ui/RuxDialog.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/SplitDialog.h"
#include "libraries/ui/SysColor.h"
#include "libraries/ui/WndDirectUI.h"
#include "libraries/ui/base/ResourceBitmaps.h"
#include "platform/win32/Registry.h"

#include <string>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QPainter>
#include <QStyleFactory>
#include <QThread>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDateTime>
#include <QFile>

#include <cstdio>

#include "libraries/ui/BitmapMenu.h"
#include "libraries/ui/DynamicComboBox.h"
#include "libraries/ui/ImageListIcons.h"
#include "libraries/ui/ToolbarDefinition.h"
#include "libraries/ui/base/BitmapResources.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/suite/qt/ToolbarCustomizer.h"

#include <QListWidget>
#include <QMainWindow>
#include <QMenu>

namespace
{

// Handles pending events first, so that show and layout requests have taken effect before the
// widget is grabbed. A picture that cannot be written is reported on stderr and the run goes on
// with the next one.
void Save(QWidget& w, const QString& dir, const char* name)
{
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
}

void CellKinds(const QString& dir)
{
    QGridCtrl g;
    g.resize(520, 330);
    // Twelve rows are the header in row 0 and the eleven entries of the table above in rows 1 to
    // 11. A new entry needs a higher count here.
    g.InitGrid(12, 2, 1, 0, nullptr, false);
    QStringList opts{"Off", "On", "Auto"};
    std::vector<std::uint32_t> data{0, 1, 2};
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 7;
    st.wHour = 14;
    st.wMinute = 5;
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        const char* text;
    };
    const Row rows[] = {
        {"Label", GCD_LABEL, "Label text"},
        {"Edit", GCD_EDIT, "12.50"},
        {"Check", GCD_CHECK, "Enabled"},
        {"Combo", GCD_COMBO, "On"},
        {"Date", GCD_DATE, ""},
        {"Time", GCD_TIME, ""},
        {"Browse", GCD_BROWSE, ""},
        {"Edit + browse", GCD_EDIT | GCD_BROWSE, "/data/line1.xml"},
        {"Spin", GCD_EDIT | GCD_SPIN, "5"},
        {"Button", GCD_BUTTON_TEXT, "&Open"},
        {"Grey info", GCD_GREY | GCD_INFO, "read only"},
    };
    // One definition serves both header cells: the second call changes only the column and the
    // text and keeps the flags.
    sQGridCellDef h;
    h.flags = GCD_HEADER_INFO;
    h.text = "Kind";
    g.SetCellDef(h);
    h.col = 1;
    h.text = "Cell";
    g.SetCellDef(h);
    int r = 1;
    for (const auto& row : rows)
    {
        sQGridCellDef n;
        n.row = r;
        n.flags = GCD_INFO;
        n.text = row.name;
        g.SetCellDef(n);
        sQGridCellDef v;
        v.row = r;
        v.col = 1;
        v.flags = row.flags;
        v.text = row.text;
        // Options, item data and time are handed to every row whatever its kind, so the rows
        // differ only in their flags and text.
        v.options = &opts;
        v.itemData = &data;
        v.time = &st;
        CGridCellBase* c = g.SetCellDef(v);
        // Only a check cell passes this cast. The other kinds give null and keep the state that
        // SetCellDef left them in.
        if (auto* chk = dynamic_cast<CGridCellCheck*>(c))
            chk->SetCheck(true);
        ++r;
    }
    g.SetColumnWidth(0, 140);
    g.SetColumnWidth(1, 340);
    g.show();
    Save(g, dir, "cell-kinds.png");

    QGridCtrl m;
    m.resize(520, 160);
    m.InitGrid(5, 2, 0, 0, nullptr, false);
    const char* names[] = {"Latitude", "Longitude", "Date", "Time", "S-52 colour"};
    for (int i = 0; i < 5; ++i)
    {
        sQGridCellDef n;
        n.row = i;
        n.flags = GCD_INFO;
        n.text = names[i];
        m.SetCellDef(n);
    }
    // Covers rows 0 to 3 only. Row 4 gets its cell from SetCellType further down, as a colour cell
    // comes from its own Create function and not from flags.
    for (int i = 0; i < 4; ++i)
    {
        sQGridCellDef v;
        v.row = i;
        v.col = 1;
        v.flags = GCD_MASKED;
        m.SetCellDef(v);
    }
    // These unchecked casts rely on the cell types set just before: masked cells in rows 0 to 3
    // and a colour cell in row 4. Changing a row's type without its cast would be undefined
    // behaviour.
    static_cast<CGridCellMaskedEdit*>(m.GetCell(0, 1))->SetMask(sAngleValue{52, 22, 30.5f, 'N'}, false, 5);
    static_cast<CGridCellMaskedEdit*>(m.GetCell(1, 1))->SetMask(sAngleValue{4, 53, 12.25f, 'E'}, false, 7);
    static_cast<CGridCellMaskedEdit*>(m.GetCell(2, 1))->SetDate(2024, 3, 7);
    static_cast<CGridCellMaskedEdit*>(m.GetCell(3, 1))->SetTime(14, 5);
    m.SetCellType(4, 1, &CGridCellComboColorS52::Create);
    static_cast<CGridCellComboColor*>(m.GetCell(4, 1))->SetColor(19);
    m.SetColumnWidth(0, 140);
    m.SetColumnWidth(1, 340);
    m.show();
    Save(m, dir, "masked-and-colour-cells.png");
}

void RowGridPicture(const QString& dir)
{
    // Declared before the grid, so the rows are destroyed after it. Each row is filled in
    // completely before Add, because the move gives the pointer away.
    CGridRowContainer rows;
    auto power = std::make_unique<QGridRowEnum>();
    power->m_strId = "1";
    power->m_strName = "Transmit power";
    power->AddOption("Low", 0);
    power->AddOption("High", 1);
    // The value is the number paired with an option's text, so 1 stands for "High".
    power->m_nValue = 1;
    rows.Add(std::move(power));
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "2";
    gain->m_strName = "Gain (dB)";
    gain->m_nValue = 12;
    rows.Add(std::move(gain));
    auto draft = std::make_unique<QGridRowDouble>();
    draft->m_strId = "3";
    draft->m_strName = "Draft (m)";
    draft->m_dValue = 2.35;
    rows.Add(std::move(draft));
    auto serial = std::make_unique<QGridRowString>();
    serial->m_strId = "4";
    serial->m_strName = "Serial number";
    serial->m_strValue = "SN-20419";
    serial->m_bReadOnly = true;
    rows.Add(std::move(serial));
    QGridCtrl g;
    g.resize(360, 120);
    g.show();
    FillRowGrid(g, rows);
    Save(g, dir, "row-grid.png");
}

// An open combo list is a window of its own, which a grab of the grid does not contain. Grid and
// list are therefore grabbed separately and painted into one picture, with the list placed at the
// lower left corner of its cell.
void OpenColourList(const QString& dir)
{
    QGridCtrl g;
    g.resize(320, 360);
    g.InitGrid(3, 2, 0, 0, nullptr, false);
    sQGridCellDef n;
    n.flags = GCD_INFO;
    n.text = "Line colour";
    g.SetCellDef(n);
    g.SetCellType(0, 1, &CGridCellComboColorS52::Create);
    auto* cell = static_cast<CGridCellComboColor*>(g.GetCell(0, 1));
    cell->AddExtraItem(0, "<Use own color>", -1);
    cell->MeasureDropWidth(g.fontMetrics());
    cell->SetColor(6);
    g.SetColumnWidth(0, 110);
    g.SetColumnWidth(1, 190);
    g.show();
    g.EditCell(0, 1);
    // The editor exists only after EditCell. If it is not a combo box the cast gives null, and the
    // picture is left out without a message.
    auto* list = qobject_cast<QComboBox*>(g.GetEditor());
    QApplication::processEvents();
    if (list && list->view())
    {
        QWidget* popup = list->view()->window();
        QPixmap grid = g.grab();
        QPixmap drop = popup->grab();
        // Large enough for the grid and for a list that reaches past it. With the cell starting at
        // 110 and a list 250 wide, the picture becomes 360 wide instead of the grid's 320; the
        // height follows the same rule from the cell's bottom.
        QPixmap out(std::max(grid.width(), g.GetCellRect(0, 1).left() + drop.width()),
                    std::max(grid.height(), g.GetCellRect(0, 1).bottom() + drop.height()));
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawPixmap(0, 0, grid);
        p.drawPixmap(g.GetCellRect(0, 1).left(), g.GetCellRect(0, 1).bottom(), drop);
        // The painter has to let go of the pixmap before it is saved.
        p.end();
        out.save(QDir(dir).filePath("colour-list-open.png"));
    }
    g.EndEditing(0);
}

// The setup dialogs' frame: shortcut bar left, a grid page right, buttons
// in the bottom strip.
void SplitDialogPictures(const QString& dir)
{
    // The position in this list is the image index that the bar's items use, in both sizes. Its
    // length is the 7 in the modulo below, so the two change together.
    const std::vector<RegisteredIcons> icons{10109, 7026, 1003, 1006, 7110, 7019, 10114};
    CImageList* small = CRuxResourceBitmaps::CreateImageList(icons, ButtonSize16, ImageListNormal, Palette0);
    CImageList* large = CRuxResourceBitmaps::CreateImageList(icons, ButtonSize32, ImageListNormal, Palette0);
    {
        // The dialog lives in an inner block because its shortcut bar uses both image lists. It is
        // gone by the time they are freed at the end of the function.
        CQSplitDialog dlg(900, 2, 1, "Gallery");
        dlg.setWindowTitle("Session Setup");
        dlg.resize(640, 420);
        auto* bar = new CShortcutBarCtrl(&dlg);
        auto* property = new CPropertyCtrl(&dlg);
        bar->setGeometry(0, 0, 150, 300);
        property->setGeometry(0, 0, 300, 300);
        const char* groups[] = {"Session", "Computation", "Output"};
        const char* items[] = {"General", "Vessel", "Sensors", "Offsets", "Logging"};
        for (int g = 0; g < 3; ++g)
        {
            // AddGroup returns the index that SetGroupId needs. Indexes run from 0 to 2, the ids
            // given here from 1 to 3.
            bar->SetGroupId(bar->AddGroup(groups[g], small, large, CBarGroup::StyleSelectFrame), g + 1);
            // Shifts the images by two for each group and wraps after the seventh: the last
            // group's items use images 4, 5, 6, 0 and 1.
            for (int i = 0; i < 5; ++i)
                bar->GetGroup(g)->InsertItem(-1, items[i], (g * 2 + i) % 7, i, 0);
        }
        CDialogSettings* s = dlg.GetSettings();
        // Pane 0 is the root and has to be created first, since its node is the parent passed for
        // panes 1 and 2. The controls go into those two, the bar in 1 and the property page in 2.
        s->GetPaneSettings(0)->node = dlg.CreatePane(1, nullptr, 0);
        s->GetPaneSettings(1)->node = dlg.CreatePane(0, s->GetPaneNode(0), 1);
        s->GetPaneSettings(2)->node = dlg.CreatePane(1, s->GetPaneNode(0), 2);
        dlg.AttachControl(s->GetPaneSettings(1), bar);
        dlg.AttachControl(s->GetPaneSettings(2), property);
        dlg.RecalcLayout();
        dlg.SetTopMargin(10);
        // Leaves the strip from y = 380 down to 420 for the buttons. They start at 420 - 32 = 388
        // and end at 412, so a taller button or a smaller margin would make them overlap the
        // panes.
        dlg.SetBottomMargin(40);
        auto* ok = new QPushButton("OK", &dlg);
        ok->setGeometry(640 - 180, 420 - 32, 80, 24);
        auto* cancel = new QPushButton("Cancel", &dlg);
        cancel->setGeometry(640 - 90, 420 - 32, 80, 24);

        auto* grid = new QGridCtrl(property);
        grid->InitGrid(6, 2, 1, 0, nullptr, false);
        const char* rows[] = {"Name", "Vessel", "Job number", "Start time", "Log folder"};
        const char* values[] = {"Harbour survey", "Survey Vessel 1", "2026-117", "06:00:00", "/data/survey/logs"};
        for (int r = 0; r < 5; ++r)
        {
            // The + 1 skips the header row, which is why five entries need a grid of six rows.
            grid->SetItemText(r + 1, 0, rows[r]);
            grid->SetItemText(r + 1, 1, values[r]);
        }
        property->SetContent(grid);
        property->RecalcLayout();
        bar->SelectItem(0, 1);
        dlg.show();
        Save(dlg, dir, "split-dialog-large-icons.png");
        // The same dialog is saved again with only the icon size changed, so the two pictures can
        // be compared directly.
        bar->SetSmallIcons(TRUE);
        Save(dlg, dir, "split-dialog-small-icons.png");

        // A group's background picture, read from a BMP file below the items.
        CDIB picture;
        picture.Create(64, 64);
        // No channel wraps: over the table blue falls from 255 to 192, green falls from 200 to 115
        // and red rises from 120 to 205.
        for (int i = 0; i < 256; ++i)
            picture.GetColorTable()[i] = RGBQUAD{BYTE(255 - i / 4), BYTE(200 - i / 3), BYTE(120 + i / 3), 0};
        // Gives a diagonal ramp through the colour table. The largest index is 63 * 2 + 63 * 2 =
        // 252, so the modulo changes nothing at this size; it would only matter for a larger
        // picture.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                *picture.PixelAddress(x, y) = BYTE((x * 2 + y * 2) % 256);
        const QString file = QDir(QDir::tempPath()).filePath("ui_gallery_group_picture.bmp");
        // If the file cannot be written, this picture is skipped. Otherwise the file stays in
        // place until the picture has been taken, because the group is given its path and not the
        // image.
        if (picture.Save(file.toUtf8().constData()))
        {
            bar->GetGroup(0)->SetBitmap(file.toUtf8().constData(), TRUE);
            Save(dlg, dir, "split-dialog-group-bitmap.png");
            QFile::remove(file);
        }
    }
    // Freed only here, after the block above has destroyed the dialog and its bar.
    CRuxResourceBitmaps::FreeImageList(small);
    CRuxResourceBitmaps::FreeImageList(large);
}

void RuxDialogPicture(const QString& dir)
{
    Rux::QDialog dlg;
    dlg.setWindowTitle("Display Management");
    dlg.resize(360, 220);
    auto* text = new QLabel("A dialog that reopens where it was left.\nDrag the grip to resize it.", &dlg);
    text->setGeometry(16, 16, 320, 60);
    dlg.show();
    Save(dlg, dir, "dialog-base-size-grip.png");
}

void QuestionAndAboutPictures(const QString& dir)
{
    // Asks for three buttons, the question icon, both All buttons and the check box in a single
    // message, so that one picture shows them together.
    const UINT flags = MB_YESNOCANCEL | MB_ICONQUESTION | MBX_YESTOALL | MBX_NOTOALL | MBX_DONTASKAGAIN;
    Rux::MessageBoxCheckDialog question(Rux::PlanMessageBoxWithCheck(
        "The display set \"Pipelay\" exists. Overwrite it?", "Display sets", flags, Rux::LoadButtonCaptions()));
    // Shown without a modal loop, which would wait for an answer and never reach Save.
    question.show();
    Save(question, dir, "message-box-check-all.png");

    // The three about boxes go through the same steps. Name and module path are set before
    // OnInitDialog, which builds the labels from them; values set later would not reach the
    // picture.
    CAboutBoxDlg plain;
    plain.m_strName = "Controller";
    plain.m_strModulePath = GetModuleFilePath();
    plain.OnInitDialog();
    plain.show();
    Save(plain, dir, "about-box.png");
    CAboutBoxDlgEx extended;
    extended.m_strName = "Controller";
    extended.m_strModulePath = GetModuleFilePath();
    extended.m_nCreditFlags = ABOUTBOX_CREDIT1 | ABOUTBOX_CREDIT2 | ABOUTBOX_CREDIT3;
    extended.OnInitDialog();
    extended.show();
    Save(extended, dir, "about-box-credits.png");
    CAboutBoxDlgInfo info;
    info.m_strName = "Controller";
    info.m_strModulePath = GetModuleFilePath();
    info.OnInitDialog();
    info.show();
    Save(info, dir, "about-box-support.png");
}

// The display manager's task panel in the caption style: links with
// images, a collapsed group, a text and an edit field.
void TaskPanelPicture(const QString& dir)
{
    // Links refer to these images by position: 0 to 3 for the tasks, 4 and 5 for the core
    // displays. The link with -1 names none of them.
    const std::vector<RegisteredIcons> icons{10109, 7026, 1003, 1006, 7110, 7019};
    CImageList* images = CRuxResourceBitmaps::CreateImageList(icons, ButtonSize16, ImageListNormal, Palette0);
    QWidget host;
    host.resize(230, 420);
    // Declared after its parent, so it is destroyed first and leaves the host's child list. In the
    // opposite order the host would try to delete an object on the stack.
    CWndDirectUI panel(&host);
    panel.Create(RECT{0, 0, 230, 420}, &host, 6210);
    panel.SetPanelStyle(PanelStyleCaption);
    if (images)
        panel.SetImageList(*images);
    const int tasks = panel.AddGroup("Tasks");
    const char* taskLinks[] = {"Add Display...", "Clone Display...", "Options...", "Manage Sets..."};
    // The loop counter gives both the command, 32801 to 32804, and the image, 0 to 3.
    for (int i = 0; i < 4; ++i)
        panel.AddItem(tasks, new CDirectUIItem(taskLinks[i], 32801 + i, i, nullptr));
    const int core = panel.AddGroup("Core Displays");
    panel.AddItem(core, new CDirectUIItem("Time Synchronisation", 32810, 4, nullptr));
    panel.AddItem(core, new CDirectUIItem("Log Editor", 32811, 5, nullptr));
    const int display = panel.AddGroup("Display");
    panel.AddItem(display, new CDirectUIItemStatic("Echosounder view\r\nActive, shown"));
    panel.AddItem(display, new CDirectUIItemEdit("Depth profile 1", &panel));
    panel.AddItem(display, new CDirectUIItem("Remove Display", 32820, -1, nullptr));
    const int closed = panel.AddGroup("Recent Sets");
    panel.AddItem(closed, "Pipelay", 32830);
    // The group is collapsed after its item has been added, so the picture shows a closed group
    // that has content.
    panel.SetGroupExpanded(closed, false);
    host.show();
    QApplication::processEvents();
    Save(host, dir, "task-panel-caption-style.png");
    CRuxResourceBitmaps::FreeImageList(images);
}

// A setup page's heading label above the other label looks.
void LabelPicture(const QString& dir)
{
    QWidget page;
    page.resize(360, 150);
    auto* heading = new Rux::QLabel(&page);
    // The four labels are stacked by hand with gaps of 8 pixels: 8 to 38, 46 to 70, 78 to 108 and
    // 116 to 140, in a page 150 high. A taller label means moving the ones below it.
    heading->setGeometry(8, 8, 344, 30);
    // The setters return the label, so calls can be chained.
    heading->SetStyle(SS_LEFT | SS_CENTERIMAGE).SetText("Anchor Handling");
    heading->SetHeadingStyle();
    auto* caption = new Rux::QLabel(&page);
    caption->setGeometry(8, 46, 344, 24);
    caption->SetStyle(SS_LEFT | SS_CENTERIMAGE).SetText("Anchor pattern of the vessel");
    caption->SetCaptionTextStyle(1);
    auto* raised = new Rux::QLabel(&page);
    raised->setGeometry(8, 78, 344, 30);
    raised->SetStyle(SS_CENTER | SS_CENTERIMAGE).SetText("Gradient with 3-D text");
    // Two colours make the gradient; the label below passes one and gets a plain background.
    raised->SetBkColor(SysColor(COLOR_BTNSHADOW), SysColor(COLOR_WINDOW), true);
    raised->SetText3D(true).SetText3DHiliteColor(0xFFFFFF).SetFontBold(true);
    auto* right = new Rux::QLabel(&page);
    right->setGeometry(8, 116, 344, 24);
    right->SetStyle(SS_RIGHT | SS_CENTERIMAGE).SetText("Right-aligned, 4 pixels in");
    right->SetBkColor(SysColor(COLOR_WINDOW));
    page.show();
    Save(page, dir, "label-heading.png");
}

// The project file dialog on the display-settings folder, held there.
void FileDialogPicture(const QString& dir)
{
    // A small project tree is built in the temporary folder, so the listing does not depend on the
    // user's files. The whole rux-gallery folder is removed at the end.
    const QString project = QDir::tempPath() + "/rux-gallery/Harbour survey";
    const QString display = project + "/Settings/Display";
    QDir().mkpath(display + "/Pipelay");
    // Three names match the first filter of the dialog; notes.txt matches only "All Files".
    for (const char* name : {"Settings.Displays.Pipelay.xml", "Settings.Displays.Survey.xml",
                             "Settings.Displays.Anchors.xml", "notes.txt"})
    {
        QFile f(display + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("<Displays/>");
        // The text must reach the file before the time is set. A buffered write made later, on
        // closing, would replace the fixed time with the current one.
        f.flush();
        // A fixed time, so that the picture does not change from run to run.
        f.setFileTime(QDateTime(QDate(2026, 3, 7), QTime(14, 5)), QFileDevice::FileModificationTime);
    }
    CRUXFileDialog dlg(true, "xml", "Settings.Displays.Survey.xml", OFN_FILEMUSTEXIST,
                       "Display Settings (*.xml)|*.xml|All Files (*.*)|*.*|");
    // The folder is set before Configure, which carries the settings of dlg over to the window
    // that is shown.
    dlg.SetInitialFolder(CString(display.toUtf8().constData()), false);
    Rux::LockedFileDialog window;
    window.setWindowTitle("Open Display Set");
    dlg.Configure(window);
    window.resize(620, 380);
    window.show();
    // Gives the window about 400 ms of event handling, 20 rounds with 20 ms of sleep each, where
    // Save alone handles events just once. Entries that arrive later than this would be absent
    // from the picture.
    for (int i = 0; i < 20; ++i)
    {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    Save(window, dir, "file-dialog.png");
    // The window is closed before the folder it displays is deleted.
    window.close();
    QDir(QDir::tempPath() + "/rux-gallery").removeRecursively();
}

namespace cz = Rux::UI::Customizable;

class GalleryCombo : public cz::CDynamicComboBox
{
public:
    std::vector<QString> texts;
    // Takes its entries from texts, which must be set before the call. The second entry is
    // selected if there is one, otherwise the first; with no entries Qt leaves the combo without a
    // selection. Redrawing is switched on last, once entries and selection are in place.
    void Refill() override
    {
        Fill(texts, {}, false);
        setCurrentIndex(texts.size() > 1 ? 1 : 0);
        SetRedraw(true);
    }
};

// The command set shared by the toolbar, menu and customiser pictures. Each caller builds its own
// copy, and the ids in their layouts have to be among those added here.
cz::CCommandSetBase GalleryCommands()
{
    cz::CCommandSetBase commands;
    const auto& icons = CRuxResourceBitmaps::GetRegisteredIcons();
    const char* names[] = {"Open", "Save", "Print", "Setup", "Session", "Display Manager", "Options"};
    // The modulo repeats images if fewer than seven are registered. The registry must still hold
    // at least two, as the two fixed commands below take entries 0 and 1 directly.
    for (int i = 0; i < 7; ++i)
        commands.AddCommand(32800 + i, names[i], icons.at(std::size_t(i) % icons.size()), cz::CCommandSetBase::Button,
                            0);
    commands.AddCommand(33008, "Display Set", icons.at(0), cz::CCommandSetBase::Button, cz::CCommandSetBase::Fixed);
    commands.AddCommand(33010, "Priority Computation", icons.at(1), cz::CCommandSetBase::Button,
                        cz::CCommandSetBase::Fixed);
    return commands;
}

void ToolbarFramePicture(const QString& dir)
{
    // Declared before the definitions, which are given its address, so that it outlives them.
    const cz::CCommandSetBase commands = GalleryCommands();
    cz::CToolbarDefinitionRuxResource defs(&commands, "Toolbars");
    // DefineToolbar gets no count: the closing 0 marks the end of a layout, and leaving it out
    // would let the reader run past the array.
    const std::uint32_t mainLayout[] = {32800, 32801, cz::kToolbarSeparator, 32802, 0};
    const std::uint32_t setupLayout[] = {32803, 32804, 0};
    const std::uint32_t displayLayout[] = {32805, 33008, 32806, 0};
    const std::uint32_t computationLayout[] = {33010, 0};
    defs.DefineToolbar(128, mainLayout);
    defs.DefineToolbar(135, setupLayout);
    defs.DefineToolbar(137, displayLayout);
    defs.DefineToolbar(138, computationLayout);
    QMainWindow frame;
    frame.setWindowTitle("Toolbars");
    auto* big = defs.BuildToolbar(&frame, 128, 2, nullptr, 0);
    auto* medium = defs.BuildToolbar(&frame, 135, 1, nullptr, 1);
    auto* display = defs.BuildToolbar(&frame, 137, 0, nullptr, 0);
    auto* computation = defs.BuildToolbar(&frame, 138, 0, nullptr, 0);
    frame.addToolBar(big);
    frame.addToolBar(medium);
    // Starts a second row, so the two toolbars with combos stand below the two with larger
    // buttons.
    frame.addToolBarBreak();
    frame.addToolBar(display);
    frame.addToolBar(computation);
    for (auto* t : {big, medium, display, computation})
        t->show();
    auto* sets = new GalleryCombo;
    sets->texts = {"<None>", "Survey", "Dredging"};
    // The combo is tied to command 33008, which the display layout places between 32805 and 32806.
    // It is created in the toolbar first and filled afterwards.
    sets->CreateInToolbar(display, 33008, 0, 110, 100);
    sets->Refill();
    auto* computations = new GalleryCombo;
    computations->texts = {"Main vessel", "Tug", "Barge"};
    computations->CreateInToolbar(computation, 33010, 0, 110, 100);
    computations->Refill();
    // Refill has just selected "Tug", the second entry; this sets the choice back to "Main
    // vessel".
    computations->setCurrentIndex(0);
    auto* centre = new QLabel(&frame);
    centre->setMinimumSize(620, 120);
    frame.setCentralWidget(centre);
    frame.resize(640, 200);
    frame.show();
    Save(frame, dir, "toolbars-three-sizes-and-combos.png");
    // The combos are deleted while the frame still exists. Qt takes a deleted child off its
    // parent's list, so the frame does not delete them a second time.
    delete sets;
    delete computations;
}

void ContextMenuPicture(const QString& dir)
{
    // The doubled backslash keeps a backslash and a t in the resource text, leaving the tab before
    // the shortcut to whatever reads the resource.
    const std::string text = "POPUP \"Page\"\n"
                             " MENUITEM \"&Copy\\tCtrl+C\", 32800\n"
                             " MENUITEM \"&Paste\\tCtrl+V\", 32801, GRAYED\n"
                             " MENUITEM SEPARATOR\n"
                             " MENUITEM \"Show &grid\", 32802, CHECKED\n"
                             " MENUITEM \"&Setup...\", 32803\n"
                             "END\n";
    Rux::RegisterResource("", "MENU", 39990, std::vector<BYTE>(text.begin(), text.end()));
    CBitmapMenu menu;
    menu.LoadMenu(39990);
    const cz::CCommandSetBase commands = GalleryCommands();
    cz::CToolbarDefinitionRuxResource defs(&commands, "Toolbars");
    // The images come from this toolbar's commands. 32802, "Show grid", is not among them, so that
    // entry appears with its check mark and no image.
    const std::uint32_t layout[] = {32800, 32801, 32803, 0};
    defs.DefineToolbar(128, layout);
    const int ids[] = {128, 0};
    std::vector<std::uint32_t> listed;
    CImageList* images = defs.CreateImageListForToolbars(ids, listed);
    cz::ApplyCommandImagesToMenu(menu, listed, *images);
    // The list is freed before the menu is shown, so the menu must by now hold images of its own
    // and nothing that points into the list.
    defs.FreeImageList(images);
    QMenu* popup = menu.GetSubMenu(0)->GetMenu();
    // Returns at once, unlike exec, which would block until the menu is closed.
    popup->popup(QPoint(100, 100));
    QApplication::processEvents();
    Save(*popup, dir, "context-menu-with-images.png");
    popup->close();
}

// The customiser over the Setup toolbar, fed as the main frame feeds it: the
// customisable commands with their texts, types and normal images; the
// operator has picked a command on offer and a button of the toolbar.
void CustomizerPicture(const QString& dir)
{
    const cz::CCommandSetBase commands = GalleryCommands();
    cz::CToolbarDefinitionRuxResource defs(&commands, "Toolbars");
    const std::uint32_t setupDefaults[] = {32803, 32804, 0};
    defs.DefineToolbar(135, setupDefaults);
    cz::ToolbarLayout byDefault;
    defs.GetDefaultToolbar(135, byDefault);
    // Differs from the default by a separator and the extra command 32800, so the dialog has a
    // changed toolbar to show.
    const cz::ToolbarLayout current{32803, cz::kToolbarSeparator, 32804, 32800};
    // The order of this list ties everything together: icon ids, texts, types and images are all
    // looked up from it and matched by position. Sorting or filtering one of them alone would give
    // commands the wrong text or picture.
    std::vector<std::uint32_t> offered;
    commands.GetCustomizableCommands(offered);
    std::vector<std::int32_t> iconIds, types;
    std::vector<std::string> texts;
    commands.FindCommands(offered, iconIds);
    commands.GetTooltipTexts(offered, texts);
    commands.GetCommandTypes(offered, types);
    CImageList* images = defs.CreateImageList(offered, iconIds, 0, 0, 0);
    // Converted before the list is freed on the next line. Without a list the customiser gets an
    // empty set of icons.
    const std::vector<QIcon> icons = images != nullptr ? ImageListToIcons(*images) : std::vector<QIcon>{};
    defs.FreeImageList(images);

    cz::CToolbarCustomizer dialog;
    dialog.SetCommands(offered, icons, texts, types);
    dialog.SetToolbar(135, "Setup", current, byDefault);
    // Rows can be selected only after SetCommands and SetToolbar have filled the lists. Rows count
    // from 0, so this is the second command on offer.
    dialog.AvailableList()->setCurrentRow(1);
    dialog.LayoutList()->setCurrentRow(2);
    dialog.resize(520, 300);
    dialog.show();
    Save(dialog, dir, "toolbar-customizer.png");
    dialog.close();
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application object is made, so the help text needs no Qt start-up.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: ui_gallery [FOLDER]\n\nWrites pictures of the common controls into FOLDER (the current "
                    "folder without one).\n");
        return 0;
    }
    // Has to exist before the first widget or pixmap is created, and outlives all of them as a
    // local of main.
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    CellKinds(dir);
    RowGridPicture(dir);
    OpenColourList(dir);
    // The dialogs read and write their settings store: keep it out of the user's.
    QTemporaryDir store;
    // Must come before the dialog pictures. The registry file lies in a temporary folder that is
    // deleted together with store.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, store.filePath("registry.db").toStdString());
    SplitDialogPictures(dir);
    RuxDialogPicture(dir);
    QuestionAndAboutPictures(dir);
    TaskPanelPicture(dir);
    LabelPicture(dir);
    FileDialogPicture(dir);
    ToolbarFramePicture(dir);
    ContextMenuPicture(dir);
    CustomizerPicture(dir);
    // Called while store still exists, so the registry is switched away from the file before its
    // folder is deleted.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
    return 0;
}
