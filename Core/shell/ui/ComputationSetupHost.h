#pragma once
// The computation setup dialog in the main window: the document's run of
// the setup (commands 32800 "Computation Setup", 33009 "Computation
// Manager" and the four "Computation Shortcuts") reaches the frame's tools,
// which run the dialog modally on the document's copies. Apply hands the
// copies to the document while the dialog stays open; OK leaves it to the
// document's run to apply them.
#include <QPointer>

#include <functional>

#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"

class QWidget;

namespace Rux::App
{
class CControllerDoc;
class CLegacyDatum;
} // namespace Rux::App

namespace Rux::Shell
{
class CCommandRouter;
struct sOptionFlags;

class CComputationSetupHost : public ComputationSetup::IComputationSetupHost
{
public:
    // options: the program's "Advanced User Support" and "Compute Attitude
    // Support" levels (none: both 0).
    CComputationSetupHost(App::CControllerDoc& doc, App::CLegacyDatum& datum, QWidget* frame,
                          const sOptionFlags* options = nullptr);

    // The frame's tools: runs the dialog on the copies; true for OK.
    bool Run(App::sComputationSetupCopies& copies, int page, bool shortcut);
    ComputationSetup::CDiaAdjustmentSetup* Dialog() const { return m_dialog.data(); }
    // The modal run of the dialog (tests drive it without exec()).
    std::function<int(ComputationSetup::CDiaAdjustmentSetup&)> m_runModal;

    bool ApplyWorkingSet(App::sComputationSetupCopies& copies) override;
    const CAdjDefList* DocumentComputations() const override;
    uint32_t SuppressionFlags() const override;
    void SetCommonOffsetSds(int on) override;
    void AddSuppressionFlags(uint32_t flags) override;
    void CheckComputationHeights(const CAdjustDef& computation, const App::sComputationSetupCopies& copies,
                                 std::string& text, uint32_t& flags) override;
    bool CheckRefraction(const CEsDtmDefList& definitions, int systemId) override;
    bool CheckPressureToDepth(const CObjDefList& objects) override;
    void RepairTideSettings(App::sComputationSetupCopies& copies) override;
    bool DefaultApproximatePosition(double* xyz, int& kind, int& zone, std::string& told) override;
    int AdvancedUserLevel() const override;
    int ComputeAttitudeLevel() const override;
    int RememberedHeightAnswer() const override { return m_heightAnswer; }
    void RememberHeightAnswer(int answer) override { m_heightAnswer = answer; }
    bool IsOldMultibeamModule() const override;
    int AreaBlockingMaxPolygonSections() const override;
    const CDriversIO* Drivers() const override;
    // The session's first main line when it has one, else its current line.
    const CSurveyLine* SessionMainLine() const override;
    std::shared_ptr<const Rux::IProjectFolders> ProjectFolders() const override;
    bool ConvertPosition(double* point, int fromKind, int toKind, int zone) override;
    bool ConvertsPositions() const override;
    void ShowPriorityComputation(const std::string& name) override;

private:
    App::CControllerDoc& m_doc;
    App::CLegacyDatum& m_datum;
    QWidget* m_frame;
    const sOptionFlags* m_options;
    App::sComputationSetupCopies* m_copies = nullptr;
    QPointer<ComputationSetup::CDiaAdjustmentSetup> m_dialog;
    int m_heightAnswer = 0;
};

// The command of a "Computation Shortcuts" entry to the dialog's start
// shortcut; 0 for any other command.
int ComputationShortcutOf(unsigned command);

// Binds the commands to the document's run of the setup.
void BindComputationSetup(CCommandRouter& router, App::CControllerDoc& doc);
} // namespace Rux::Shell
