/*
 * Runs the dialog that imports one sound velocity file or, in monitor mode, picks a folder and the
 * options for it. The presenter holds the settings, the profile and the display texts; the widgets
 * are filled from it and read back into it. A new file, folder or format goes to the presenter
 * first, then RefreshPreview reads the options, has the status worked out and writes everything
 * back to the controls. The settings must reach the widgets before the first refresh, which would
 * otherwise read blank controls into them. exec does this through OnInitDialog and shows nothing
 * if that returns false.
 */
#include "libraries/svp/ui/DiaImportSvp.h"

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "libraries/svp/UserFormats.h"
#include "libraries/svp/ui/VelocityProfileChartDraw.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"

namespace Rux::Svp::ui
{
namespace
{
constexpr const char* kCaption = "Import Sound Velocity Profile";

} // namespace

// The preview chart: depth against velocity, drawn against pressure when the
// file has no depths.
class CImportChart : public QFrame
{
public:
    explicit CImportChart(CDiaImportSvp* dialog) : QFrame(dialog), m_dialog(dialog)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

protected:
    // The legend swatches take their colours from the chart object after it has drawn, so they
    // match the curves under the current colour scheme. They are created later than this widget in
    // the dialog's constructor, so they may be used here at paint time but not in this class's
    // constructor.
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter dc(this);
        CVelocityProfileChartDraw chart(this, &m_dialog->m_presenter.profile, kColumnVelocity,
                                        m_dialog->m_colourScheme);
        chart.m_pressureFallback = true;
        chart.DrawInto(dc, rect());
        m_dialog->m_downSwatch->setStyleSheet(
            QString("background-color: %1").arg(BgrColour(chart.m_downcastColour).name()));
        m_dialog->m_upSwatch->setStyleSheet(
            QString("background-color: %1").arg(BgrColour(chart.m_upcastColour).name()));
    }

private:
    CDiaImportSvp* m_dialog;
};

// Builds the controls only; no settings are shown yet. Texts such as "254 entries" are fillers
// that the first RefreshPreview overwrites.
CDiaImportSvp::CDiaImportSvp(const std::string& folder, const sSvpImportSettings& settings, const std::string& file,
                             double latitude, int colourScheme, QWidget* parent, int mode)
    : Rux::QDialog(parent, false), m_presenter(folder, settings, file, latitude, mode, UserDefinedSvpFormatsPath()),
      m_colourScheme(colourScheme), m_initialFolder(folder)
{
    setWindowTitle("Import Sound Velocity Profile ");
    m_presenter.folder = folder;
    const QFont f = font();
    const auto du = [&f](int x, int y, int w, int h) { return MapDialogRect(f, QRect(x, y, w, h)); };
    // Positions are in dialog units, which du scales by the dialog's font. The result is a plain
    // QWidget pointer, hence the casts in the callers. The id set here is what Control looks up
    // later, so a widget that is fetched by number needs one of its own; those placed with -1 are
    // never looked up.
    const auto place = [this, &du](QWidget* w, int id, int x, int y, int cx, int cy) {
        w->setParent(this);
        w->setGeometry(du(x, y, cx, cy));
        SetDlgItemId(w, id);
        return w;
    };
    const auto label = [&](const char* text, int id, int x, int y, int cx, int cy) {
        return static_cast<QLabel*>(place(new QLabel(text), id, x, y, cx, cy));
    };
    const auto check = [&](const char* text, int id, int x, int y, int cx, int cy) {
        auto* c = static_cast<QCheckBox*>(place(new QCheckBox(text), id, x, y, cx, cy));
        // The handler captures c because the member pointers are assigned only after this lambda
        // returns. It compares them at toggle time, when they are set. The enabling runs first,
        // since a disabled edit field cannot take the focus.
        connect(c, &QCheckBox::toggled, this, [this, c](bool on) {
            UpdateOptionControls();
            if (on && (c == m_useInterval || c == m_applyOffset))
            {
                QLineEdit* edit = c == m_useInterval ? m_interval : m_offset;
                edit->setFocus();
                edit->selectAll();
            }
        });
        return c;
    };
    const auto button = [&](const char* text, int id, int x, int y, int cx, int cy) {
        auto* b = static_cast<QPushButton*>(place(new QPushButton(text), id, x, y, cx, cy));
        // Qt makes push buttons in a dialog auto-default, so Enter could otherwise press whichever
        // button last had the focus.
        b->setAutoDefault(false);
        return b;
    };
    resize(du(0, 0, 317, 278).size());
    // Lowering the frame keeps it beneath its sibling controls, so it neither covers them nor
    // takes their clicks.
    place(new QGroupBox("&Input File Properties"), 9219, 6, 6, 302, 174)->lower();
    label("File:", 1000, 16, 28, 35, 8);
    m_file = static_cast<QLineEdit*>(place(new QLineEdit, IDC_FILE, 52, 24, 188, 14));
    m_file->setReadOnly(true);
    connect(button("Browse...", IDC_BROWSE, 248, 24, 48, 14), &QPushButton::clicked, this, [this]() { Browse(); });
    label("Format:", -1, 16, 46, 35, 8);
    m_format = static_cast<QComboBox*>(place(new QComboBox, IDC_FORMAT, 52, 44, 188, 14));
    // The activated signal comes from user choices only, so refilling the list or setting its
    // index in FillFormatList does not come back into OnFormatChosen.
    connect(m_format, &QComboBox::activated, this, &CDiaImportSvp::OnFormatChosen);
    connect(button("View...", IDC_VIEW, 248, 44, 48, 14), &QPushButton::clicked, this, [this]() { OnView(); });
    label("Status:", -1, 16, 80, 28, 8);
    m_statusIcon = label("", IDC_STATUS_ICON, 44, 80, 14, 14);
    m_status = label("Parsed OK", IDC_STATUS, 60, 80, 140, 16);
    m_status->setWordWrap(true);
    label("Entries:", -1, 16, 96, 27, 8);
    m_entriesIcon = label("", IDC_ENTRIES_ICON, 44, 95, 14, 14);
    m_entries = label("254 entries", IDC_ENTRIES, 60, 96, 140, 8);
    label("Contents:", -1, 16, 112, 40, 8);
    m_contents = label("", IDC_CONTENTS, 60, 112, 148, 24);
    m_contents->setWordWrap(true);
    label("Limits:", -1, 16, 139, 36, 8);
    m_limits = label("", IDC_LIMITS, 60, 138, 148, 22);
    m_limits->setWordWrap(true);
    m_chart = place(new CImportChart(this), IDC_CHART, 212, 76, 89, 81);
    label("Legend:", 9242, 16, 167, 36, 8);
    label("Downcast", 9243, 60, 167, 35, 8);
    m_downSwatch = label("", 9244, 98, 167, 20, 8);
    label("Upcast", 9245, 128, 167, 23, 8);
    m_upSwatch = label("", 9246, 154, 167, 20, 8);
    place(new QGroupBox("Options"), -1, 8, 180, 300, 80)->lower();
    m_useInterval = check("Use depth interval (m):", IDC_USE_INTERVAL, 20, 196, 87, 10);
    m_interval = static_cast<QLineEdit*>(place(new QLineEdit, IDC_INTERVAL, 111, 194, 32, 14));
    m_applyOffset = check("Apply pressure offset (bar):", IDC_APPLY_OFFSET, 164, 196, 100, 10);
    m_offset = static_cast<QLineEdit*>(place(new QLineEdit, IDC_OFFSET, 265, 194, 32, 14));
    m_pressureToDepth = check("Recalculate depth from pressure", IDC_PRESSURE_TO_DEPTH, 164, 212, 136, 10);
    m_duplicates = check("Remove duplicate depths", IDC_DUPLICATES, 20, 212, 112, 10);
    m_density = check("Recalculate density", IDC_DENSITY, 164, 228, 84, 10);
    m_castFilter = check("Use only downcast or upcast:", IDC_CAST_FILTER, 20, 243, 114, 12);
    m_down = static_cast<QRadioButton*>(place(new QRadioButton("Downcast"), IDC_DOWNCAST, 164, 244, 54, 12));
    m_up = static_cast<QRadioButton*>(place(new QRadioButton("Upcast"), IDC_UPCAST, 232, 244, 54, 12));
    for (QLineEdit* e : {m_interval, m_offset})
    {
        auto* v = new QDoubleValidator(e);
        // The fields are parsed and written with a decimal point whatever the system locale, so
        // the validator must use the same rules: "0.5" is accepted on a system that writes "0,5".
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    m_ok = button("Import", IDOK, 9, 261, 50, 14);
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(button("Cancel", IDCANCEL, 65, 261, 50, 14), &QPushButton::clicked, this, &QDialog::reject);
    m_reset = button("Reset", IDC_RESET, 122, 261, 50, 14);
    m_reset->hide();
    connect(m_reset, &QPushButton::clicked, this, [this]() { OnReset(); });
    button("Help", 57670, 257, 261, 50, 14)->setEnabled(false);

    // Both actions are held as replaceable function objects, and their users test for an empty one
    // before calling.
    runLayoutEditor = [this](Rux::Format::ASCII::ui::sLayoutEditorRequest& request) {
        return request.DoModal(0, this);
    };
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QWidget* CDiaImportSvp::Control(int id) const
{
    return GetDlgItem(const_cast<CDiaImportSvp*>(this), id);
}

// Copies the controls into the presenter's settings as they stand, including ticks on disabled
// boxes. Text that does not parse gives 0, so a blank interval becomes 0 here and RefreshPreview
// then shows "0". OnOK checks both fields before it calls this.
void CDiaImportSvp::ReadOptions()
{
    sSvpImportSettings& s = m_presenter.settings;
    s.useDepthInterval = m_useInterval->isChecked();
    s.applyPressureOffset = m_applyOffset->isChecked();
    s.convertPressureToDepth = m_pressureToDepth->isChecked();
    s.recalculateDensity = m_density->isChecked();
    s.rejectDuplicateDepths = m_duplicates->isChecked();
    s.filterCast = m_castFilter->isChecked();
    s.depthInterval = QLocale::c().toDouble(m_interval->text());
    s.pressureOffset = QLocale::c().toDouble(m_offset->text());
    s.cast = m_up->isChecked() ? 1 : 0;
}

void CDiaImportSvp::WriteOptions()
{
    const sSvpImportSettings& s = m_presenter.settings;
    // Setting these boxes from code must not run the toggle handler, which would move the focus
    // into an edit field on each refresh. The blocked signals also skip the enabling, so
    // UpdateOptionControls is called at the end.
    const QSignalBlocker blocks[] = {QSignalBlocker(m_useInterval), QSignalBlocker(m_applyOffset),
                                     QSignalBlocker(m_pressureToDepth)};
    m_useInterval->setChecked(s.useDepthInterval);
    m_applyOffset->setChecked(s.applyPressureOffset);
    m_pressureToDepth->setChecked(s.convertPressureToDepth);
    m_density->setChecked(s.recalculateDensity);
    m_duplicates->setChecked(s.rejectDuplicateDepths);
    m_castFilter->setChecked(s.filterCast);
    // Each refresh passes the number through this text, so settings keep ten significant digits:
    // 12345.678912 comes back as 12345.67891.
    m_interval->setText(QString::number(s.depthInterval, 'g', 10));
    m_offset->setText(QString::number(s.pressureOffset, 'g', 10));
    (s.cast == 1 ? m_up : m_down)->setChecked(true);
    UpdateOptionControls();
}

// Changes what can be edited and leaves the ticks alone, so a choice survives while its control is
// disabled. The offset field needs both pressure boxes ticked: unticking the recalculation
// disables it even if its own box is still on.
void CDiaImportSvp::UpdateOptionControls()
{
    m_interval->setEnabled(m_useInterval->isChecked());
    m_applyOffset->setEnabled(m_pressureToDepth->isChecked());
    m_offset->setEnabled(m_pressureToDepth->isChecked() && m_applyOffset->isChecked());
    const bool casts = m_presenter.separateCasts;
    m_castFilter->setEnabled(casts);
    m_down->setEnabled(casts && m_castFilter->isChecked());
    m_up->setEnabled(casts && m_castFilter->isChecked());
    // These ids are the legend's caption, labels and swatches, which mean something only when the
    // casts are told apart.
    for (int id = 9242; id <= 9246; ++id)
        if (QWidget* w = Control(id))
            w->setVisible(casts);
}

// Each item carries the presenter's number as its data, which OnFormatChosen reads back. The
// selection is a list index, so it is set after the items are in.
void CDiaImportSvp::FillFormatList()
{
    m_format->clear();
    for (const FormatEntry& e : m_presenter.FormatList())
        m_format->addItem(QString::fromStdString(e.text), e.data);
    m_format->setCurrentIndex(m_presenter.FormatSelection());
}

// The order matters. The options are read first so that the status reflects what the user has
// typed, and written last so that the controls show any change the presenter made and the cast
// controls follow its current separateCasts.
void CDiaImportSvp::RefreshPreview(bool placeholder)
{
    ReadOptions();
    m_presenter.UpdateStatus(placeholder);
    m_file->setText(QString::fromStdString(m_presenter.fileText));
    m_status->setText(QString::fromStdString(m_presenter.statusText));
    m_entries->setText(QString::fromStdString(m_presenter.entriesText));
    m_contents->setText(QString::fromStdString(m_presenter.contentsText));
    m_limits->setText(QString::fromStdString(m_presenter.limitsText));
    const QPixmap warning = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14);
    m_statusIcon->setPixmap(m_presenter.statusWarning ? warning : QPixmap());
    m_entriesIcon->setPixmap(m_presenter.entriesWarning ? warning : QPixmap());
    m_statusIcon->setVisible(m_presenter.statusWarning);
    m_entriesIcon->setVisible(m_presenter.entriesWarning);
    // In monitor mode the button stays enabled, as OnInitDialog leaves it, whatever the preview
    // says.
    if (m_presenter.mode == CImportSvpPresenter::kImport)
        m_ok->setEnabled(m_presenter.importEnabled);
    WriteOptions();
    update();
    m_chart->update();
}

// Returns whether the dialog should be shown. A mode other than import or monitor, or a cancelled
// file choice in import mode, gives false.
bool CDiaImportSvp::OnInitDialog()
{
    InitDialog();
    m_initialised = true;
    if (m_presenter.mode != CImportSvpPresenter::kImport && m_presenter.mode != CImportSvpPresenter::kMonitor)
        return false;
    m_presenter.LoadOptions(applicationName);
    // RefreshPreview starts by reading the controls, so the loaded options have to be in them by
    // now. Without this call a loaded interval of 5 would be read back from the blank field as 0.
    WriteOptions();
    FillFormatList();
    RefreshPreview(true);
    Control(IDC_BROWSE)->setFocus();
    std::error_code ec;
    if (m_presenter.mode == CImportSvpPresenter::kImport)
    {
        // A file that was passed in and exists is previewed at once; otherwise the user is asked
        // for one. The error code overload keeps a bad path from throwing.
        if (!m_presenter.file.empty() && std::filesystem::is_regular_file(m_presenter.file, ec))
            RefreshPreview(false);
        else if (!Browse())
            return false;
        return true;
    }
    setWindowTitle("Monitor Sound Velocity Profiles");
    m_reset->show();
    m_ok->setEnabled(true);
    m_ok->setText("OK");
    if (QLabel* l = qobject_cast<QLabel*>(Control(1000)))
        l->setText("Folder: ");
    // A missing folder does not stop the dialog here: the placeholder preview stays and the user
    // can browse.
    if (std::filesystem::is_directory(m_presenter.settings.folder, ec))
    {
        m_presenter.SetMonitorFolder(m_presenter.settings.folder);
        RefreshPreview(false);
    }
    return true;
}

int CDiaImportSvp::exec()
{
    // If OnInitDialog has already run, it is not repeated, so the options are not loaded again and
    // no second file prompt appears.
    if (!m_initialised && !OnInitDialog())
    {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return Rux::QDialog::exec();
}

// Returns false only when the user cancels, and then the presenter is left unchanged. OnInitDialog
// relies on this result to decide whether to open the dialog.
bool CDiaImportSvp::Browse()
{
    if (m_presenter.mode == CImportSvpPresenter::kImport)
    {
        CRUXFileDialog dialog(true, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                              "All sound velocity profile formats(*.*)|*.*||", this);
        dialog.SetInitialFolder(CString(m_presenter.folder.c_str()));
        if (dialog.DoModal() != IDOK)
            return false;
        m_presenter.SetFile(dialog.GetPathName().str());
        RefreshPreview(false);
        return true;
    }
    // The search starts at the folder in the settings, or at the one given to the constructor when
    // that is empty.
    CString path(m_presenter.settings.folder.empty() ? m_initialFolder.c_str() : m_presenter.settings.folder.c_str());
    if (!BrowseForFolder(path, "Select SVP Folder to monitor", this, false))
        return false;
    m_presenter.SetMonitorFolder(path.str());
    RefreshPreview(false);
    return true;
}

void CDiaImportSvp::OnFormatChosen(int index)
{
    const int data = m_format->itemData(index).toInt();
    // The entry with data -1 is a command, not a format: it opens the layout editor and is never
    // passed to ChooseFormat.
    if (data == -1)
    {
        EditUserFormats();
        return;
    }
    m_presenter.ChooseFormat(data);
    RefreshPreview(false);
}

void CDiaImportSvp::EditUserFormats()
{
    Rux::Format::ASCII::ui::sLayoutEditorRequest request;
    request.exportFlag = 0;
    request.categories = SvpCategories();
    request.layoutFilePath = m_presenter.userFormatsPath;
    request.sampleFilePath = m_presenter.file;
    // With no editor set the index is 0, and the presenter is still told.
    const int index = runLayoutEditor ? runLayoutEditor(request) : 0;
    m_presenter.AfterUserFormatsEdited(
        index, [](const std::string& text) { ::MessageBox(text.c_str(), kCaption, MB_OK | MB_ICONWARNING); });
    // The list is rebuilt because the edit may have changed the formats. It also moves the combo
    // box off the editing entry and back to the presenter's selection.
    FillFormatList();
    RefreshPreview(false);
}

// Both numbers must parse, even when their boxes are unticked. The interval is dealt with first:
// if both fields are blank, the focus goes there. A false return leaves the dialog open.
bool CDiaImportSvp::OnOK()
{
    bool numbers = false;
    QLocale::c().toDouble(m_interval->text(), &numbers);
    bool offset = false;
    QLocale::c().toDouble(m_offset->text(), &offset);
    if (!numbers || !offset)
    {
        ::MessageBox("Please enter a number.", kCaption, MB_OK | MB_ICONWARNING);
        (numbers ? m_offset : m_interval)->setFocus();
        return false;
    }
    ReadOptions();
    if (m_presenter.mode == CImportSvpPresenter::kImport)
    {
        // Gives the presenter a yes or no answer for its questions. Yes and OK count as agreement,
        // No and Cancel do not, so acknowledging a message with just an OK button lets the import
        // go on.
        const auto ask = [](const std::string& text, CImportSvpPresenter::Buttons buttons) {
            const UINT type = buttons == CImportSvpPresenter::kYesNo      ? MB_YESNO
                              : buttons == CImportSvpPresenter::kOkCancel ? MB_OKCANCEL
                                                                          : MB_OK;
            const int answer = ::MessageBox(text.c_str(), kCaption, type | MB_ICONWARNING);
            return answer == IDYES || answer == IDOK;
        };
        // If the import is refused or fails, the dialog stays open with the user's choices.
        // Monitor mode skips this step and closes with the options just read.
        if (!m_presenter.Import(ask, applicationName))
            return false;
    }
    accept();
    return true;
}

// Closes as accepted without calling ReadOptions, so edits still in the controls do not overwrite
// what the presenter has reset. The button is shown in monitor mode only.
void CDiaImportSvp::OnReset()
{
    m_presenter.Reset();
    accept();
}

void CDiaImportSvp::OnView()
{
    if (!openUrl)
        return;
    if (m_presenter.mode == CImportSvpPresenter::kMonitor)
    {
        openUrl(QUrl::fromLocalFile(QString::fromStdString(m_initialFolder)));
        return;
    }
    std::error_code ec;
    // A file that has since been removed, or none chosen yet, makes the button do nothing.
    if (std::filesystem::is_regular_file(m_presenter.file, ec))
        openUrl(QUrl::fromLocalFile(QString::fromStdString(m_presenter.file)));
}
} // namespace Rux::Svp::ui
