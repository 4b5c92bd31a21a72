#pragma once
// The profile import and folder-monitor dialog. In import mode the operator
// picks a profile file and its format, sees what was read (status, samples,
// columns, ranges and a chart), sets the processing options and imports the
// processed profile; in monitor mode the operator picks the folder the
// document watches, its files' format and the options, and the dialog
// returns them. User-defined formats are made in the layout editor from here.
// What it shows and does is in CImportSvpPresenter.
#include <functional>
#include <string>

#include <QUrl>

#include "libraries/ascii/ui/LayoutEditorPresenter.h"
#include "libraries/svp/ui/ImportSvpPresenter.h"
#include "libraries/ui/RuxDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Rux::Svp::ui
{
class CDiaImportSvp : public Rux::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 9255;
    static constexpr int IDC_FILE = 9224;
    static constexpr int IDC_BROWSE = 9222;
    static constexpr int IDC_FORMAT = 9220;
    static constexpr int IDC_VIEW = 9223;
    static constexpr int IDC_STATUS = 9230;
    static constexpr int IDC_ENTRIES = 9239;
    static constexpr int IDC_CONTENTS = 9231;
    static constexpr int IDC_LIMITS = 9232;
    static constexpr int IDC_CHART = 9253;
    static constexpr int IDC_STATUS_ICON = 9240;
    static constexpr int IDC_ENTRIES_ICON = 9241;
    static constexpr int IDC_USE_INTERVAL = 9225;
    static constexpr int IDC_INTERVAL = 9226;
    static constexpr int IDC_PRESSURE_TO_DEPTH = 9227;
    static constexpr int IDC_APPLY_OFFSET = 9228;
    static constexpr int IDC_OFFSET = 9229;
    static constexpr int IDC_DENSITY = 9233;
    static constexpr int IDC_DUPLICATES = 9234;
    static constexpr int IDC_CAST_FILTER = 9236;
    static constexpr int IDC_DOWNCAST = 9237;
    static constexpr int IDC_UPCAST = 9238;
    static constexpr int IDC_RESET = 3;

    CDiaImportSvp(const std::string& folder, const sSvpImportSettings& settings, const std::string& file,
                  double latitude, int colourScheme, QWidget* parent, int mode);

    // False when the dialog ends at once (IDCANCEL): no file chosen at the start, or an unknown mode.
    bool OnInitDialog();
    int exec() override;
    bool Browse();
    void OnFormatChosen(int index);
    void EditUserFormats();
    // "Import" / "OK": true when the dialog ended with IDOK.
    bool OnOK();
    void OnReset();
    void OnView();
    void UpdateOptionControls();

    // Read by the owner after IDOK.
    std::string Folder() const { return m_presenter.folder; }
    const sSvpImportSettings& Settings() const { return m_presenter.settings; }
    int CurrentFormat() const { return m_presenter.currentFormat; }
    CVelocityProfile GetProfile() const { return m_presenter.profile; }

    CImportSvpPresenter& Presenter() { return m_presenter; }
    QWidget* Control(int id) const;

    // Services: the layout editor (returns its index, 0 when cancelled), the
    // desktop opener of "View...", the application's name for the stored options.
    std::function<int(Rux::Format::ASCII::ui::sLayoutEditorRequest&)> runLayoutEditor;
    std::function<bool(const QUrl&)> openUrl;
    std::string applicationName = "Controller";

private:
    friend class CImportChart;
    void FillFormatList();
    void RefreshPreview(bool placeholder);
    void ReadOptions();
    void WriteOptions();

    CImportSvpPresenter m_presenter;
    int m_colourScheme = 1;
    std::string m_initialFolder;
    QLineEdit* m_file = nullptr;
    QComboBox* m_format = nullptr;
    QLabel *m_status = nullptr, *m_entries = nullptr, *m_contents = nullptr, *m_limits = nullptr;
    QLabel *m_statusIcon = nullptr, *m_entriesIcon = nullptr;
    QWidget* m_chart = nullptr;
    QWidget* m_downSwatch = nullptr;
    QWidget* m_upSwatch = nullptr;
    QCheckBox *m_useInterval = nullptr, *m_pressureToDepth = nullptr, *m_applyOffset = nullptr;
    QCheckBox *m_density = nullptr, *m_duplicates = nullptr, *m_castFilter = nullptr;
    QLineEdit *m_interval = nullptr, *m_offset = nullptr;
    QRadioButton *m_down = nullptr, *m_up = nullptr;
    QPushButton *m_ok = nullptr, *m_reset = nullptr;
    bool m_initialised = false;
};
} // namespace Rux::Svp::ui
