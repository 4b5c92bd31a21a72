#pragma once
// The name and bin size of a new dynamic surface. The name is expanded from
// a naming template with the vessel name ("#V") and the job number ("#J")
// of the session setup being edited, and must make a plain file name in the
// project's grid-data folder; the bin size lies between 0.1 and 50. Template
// and bin size are remembered for the next time once OK succeeds.
#include <QDialog>

#include <memory>
#include <string>

#include "Core/dialogs/SessionSetupSource.h"

class CNumSpinCtrl;
class QLineEdit;
namespace Rux
{
class IProjectFolders;
}

class CDiaEditCreateDynamicSurface : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2856,
        IDC_NAME = 1532,
        IDC_BIN_SIZE = 1533,
        IDC_SPIN = 1535,
        IDC_FORMAT_LABEL = 1568,
        IDC_FORMAT = 1569,
    };
    static constexpr const char* kDefaultFormat = "Dynamic Surface - #J - #V";
    static constexpr const char* kRegistrySection = "NewDynamicSurface";
    static constexpr int kRegistryProduct = 2;
    static constexpr int kRegistryComponent = 1;

    CDiaEditCreateDynamicSurface(const Rux::FormatSpecifier::ISessionSetupValues& setup,
                                 const Rux::IProjectFolders& folders, QWidget* parent = nullptr);
    ~CDiaEditCreateDynamicSurface() override;

    bool OnInitDialog();
    void OnFormatChanged();
    void OnOK();
    int exec() override;

    std::string m_strFormat = kDefaultFormat;
    std::string m_strName;
    double m_dBinSize = 1.0;
    double m_dBinSizeMin = 0.1;
    double m_dBinSizeMax = 50.0;

    QLineEdit* FormatEdit() const { return m_format; }
    QLineEdit* NameEdit() const { return m_name; }
    CNumSpinCtrl* Spin() const { return m_spin; }

private:
    Rux::FormatSpecifier::FormatSpecifierSourceDiaSessionSetup m_source;
    std::unique_ptr<Rux::FormatSpecifier::FormatSpecifierSet> m_specifiers;
    const Rux::IProjectFolders& m_folders;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_name = nullptr;
    CNumSpinCtrl* m_spin = nullptr;
    bool m_initialised = false;
};
