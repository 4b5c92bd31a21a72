#pragma once
// A dredging material, new or edited, as a two-column grid of its name and
// coefficients. A new material must be renamed from "<New>", and a new one
// named like a material of the caller's list asks before it replaces it.
#include <QDialog>

#include <vector>

#include "libraries/marine/DredgingMaterial.h"

class CGridCtrl;

class CDiaNewMaterial : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2845,
        IDC_GRID = 1449,
    };
    // Row parameters, in the order shown.
    enum eParameter
    {
        kMaterialType = 1,
        kDragAlong,
        kDragAcross,
        kRockDiameter,
        kSolidDensity,
        kInSituDensity,
    };
    // Without a material the defaults of a new one apply.
    CDiaNewMaterial(const Rux::Dredging::CMaterialCollection* materials, const Rux::Dredging::CMaterial* material,
                    QWidget* parent = nullptr);

    bool OnInitDialog();
    void OnOK();
    int exec() override;

    const Rux::Dredging::CMaterial& GetMaterial() const { return m_material; }
    CGridCtrl* Grid() const { return m_grid; }
    // The grid row of a parameter (1-based below the header), -1 when none.
    int RowOf(eParameter parameter) const;
    static const char* ParameterLabel(int parameter);

private:
    Rux::Dredging::CMaterial m_material;
    const Rux::Dredging::CMaterialCollection* m_materials;
    bool m_bNew;
    std::vector<int> m_rows;
    CGridCtrl* m_grid = nullptr;
    bool m_initialised = false;
};
