#pragma once
// The layout editor: the list of layouts of a layout file, the settings of
// the current layout and its fields, in two grids. The dialog loads the file
// itself and saves it on OK; a caller sees only the file and the index of the
// layout the user ended on. Its rules are in CLayoutEditorPresenter.
#include <memory>
#include <string>

#include "libraries/ascii/ui/LayoutEditorPresenter.h"
#include "libraries/ui/RuxDialog.h"

class QComboBox;
class QGridCtrl;
class QPushButton;

namespace Rux::Format::ASCII::ui
{
class CDiaASCIIPreview;

class CDiaLayoutAscii : public Rux::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 50600;
    static constexpr int IDC_LAYOUT_COMBO = 50608;
    static constexpr int IDC_SETTINGS_GRID = 50609;
    static constexpr int IDC_FIELD_GRID = 50610;
    static constexpr int IDC_OK = 50607;
    static constexpr int IDC_ADD = 50614;
    static constexpr int IDC_DELETE_FIELD = 50615;
    static constexpr int IDC_INSERT = 50616;
    static constexpr int IDC_NEW = 50617;
    static constexpr int IDC_DELETE_LAYOUT = 50618;
    static constexpr int IDC_PREVIEW = 50619;
    static constexpr int IDC_UP = 50620;
    static constexpr int IDC_DOWN = 50621;
    static constexpr int ID_READ_ONLY = 50622;
    static constexpr int ID_DUPLICATE = 50623;

    CDiaLayoutAscii(CCategoryContainer& categories, bool importMode, const std::string& layoutFile,
                    const std::string& sampleFile, int currentIndex, QWidget* parent = nullptr);
    ~CDiaLayoutAscii() override;

    bool OnInitDialog();
    int exec() override;
    void OnCommand(int id);
    // Ends with OK when every layout is valid and the file was written.
    bool OnOK();
    void OnEndEditSettings(int row, int col);
    void OnEndEditFields(int row, int col);
    void OnLayoutChosen(int comboIndex);

    CLayoutEditorPresenter& Presenter() { return m_presenter; }
    int Current() const { return m_presenter.Current(); }
    QComboBox* LayoutCombo() const { return m_combo; }
    QGridCtrl* SettingsGrid() const { return m_settings; }
    QGridCtrl* FieldGrid() const { return m_fields; }
    QPushButton* Button(int id) const;
    CDiaASCIIPreview* Preview() const { return m_preview.get(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillCombo();
    void FillSettings();
    void FillFields();
    void UpdateButtons();
    void ApplyColumnWidths();
    void RefreshAll(bool combo);
    int SelectedField() const;

    CLayoutEditorPresenter m_presenter;
    std::string m_sampleFile;
    QComboBox* m_combo = nullptr;
    QGridCtrl* m_settings = nullptr;
    QGridCtrl* m_fields = nullptr;
    std::unique_ptr<CDiaASCIIPreview> m_preview;
    bool m_initialised = false;
};
} // namespace Rux::Format::ASCII::ui
