#pragma once
// "Import to grid file": the operator picks what fills a layer of the
// current grid (a points file or a layer of another grid), the target layer
// and whether existing cells are merged or overwritten. "Execute" is offered
// only for a source that fits its format; the caller runs the import.
#include "Core/setup/session/GridImport.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QGridCtrl;
class QPushButton;
namespace Rux
{
class IFileDialogService;
class IMessageBoxService;
} // namespace Rux

namespace Rux::SessionSetup
{
class CDiaGridImport : public ::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 2837;
    static constexpr int IDC_GRID = 1407;
    enum eRow : int
    {
        kRowSourceType,
        kRowSourceFile,
        kRowSourceLayer,
        kRowTargetLayer,
        kRowImportMode,
    };

    CDiaGridImport(const sGridImportChoice& choice, QWidget* parent);
    ~CDiaGridImport() override;

    void BuildGrid();
    void OnGridEndEdit(int row, int col);
    void OnBrowseSource();
    int RowOf(int id) const;

    sGridImportChoice m_choice;
    std::shared_ptr<Rux::IMessageBoxService> m_boxes;
    Rux::IFileDialogService* m_fileDialogs = nullptr;

    QGridCtrl& Grid() const { return *m_grid; }
    QPushButton& ExecuteButton() const { return *m_execute; }

private:
    void UpdateExecuteButton();

    QGridCtrl* m_grid = nullptr;
    QPushButton* m_execute = nullptr;
    std::vector<int> m_rows;
    std::map<int, QStringList> m_texts;
    std::map<int, std::vector<std::uint32_t>> m_data;
};
} // namespace Rux::SessionSetup
