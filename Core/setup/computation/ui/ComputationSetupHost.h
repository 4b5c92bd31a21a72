#pragma once
// What the computation setup dialog and the pages it makes share: the
// document behind the dialog (the host interface), the values of the
// document the dialog reads, and the dialog's caption, status values and
// position rule. Kept apart from the dialog so that the page factory and the
// pages can reach the document without including the dialog that hosts them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CAdjDefList;
class CAdjustDef;
class CDriversIO;
class CEsDtmDefList;
class CNodeDefList;
class CObjDefList;
class CSurveyLine;
class CSysDefList;
struct sObsDef;
namespace Rux
{
class IProjectFolders;
}
namespace Rux::App
{
struct sComputationSetupCopies;
}

namespace Rux::ComputationSetup
{

// What the dialog needs of the document while it is open.
class IComputationSetupHost
{
public:
    virtual ~IComputationSetupHost() = default;
    // Apply: the document takes the working set; false when it could not.
    virtual bool ApplyWorkingSet(App::sComputationSetupCopies& copies) = 0;
    // The document's own computations (the accurate-height check compares).
    virtual const CAdjDefList* DocumentComputations() const = 0;
    // The document's remembered "don't tell me again" answers.
    virtual uint32_t SuppressionFlags() const = 0;
    virtual void AddSuppressionFlags(uint32_t flags) = 0;
    // The document's height check of one computation over the copies.
    virtual void CheckComputationHeights(const CAdjustDef& computation, const App::sComputationSetupCopies& copies,
                                         std::string& text, uint32_t& flags) = 0;
    // The document's refraction and pressure-to-depth checks (they show their
    // own messages); false stops the validation.
    virtual bool CheckRefraction(const CEsDtmDefList& definitions, int systemId) = 0;
    virtual bool CheckPressureToDepth(const CObjDefList& objects) = 0;
    // Repairs the tide strategies against the copies (not reported).
    virtual void RepairTideSettings(App::sComputationSetupCopies& copies) = 0;
    // The document's default approximate position, converted to the survey
    // unit and a geocentric point: x, y, z, the kind and the zone. False (the
    // point left at 0, 0, 0: none) when the survey's datum and projection
    // cannot convert it; `told` then names the position for the operator.
    virtual bool DefaultApproximatePosition(double* xyz, int& kind, int& zone, std::string& told) = 0;
    virtual int AdvancedUserLevel() const { return 0; }
    // The offset page writes the "Common Offset SDs" choice at once.
    virtual void SetCommonOffsetSds(int /*on*/) {}
    virtual int ComputeAttitudeLevel() const { return 0; }
    // The answer last given to "apply the height settings to all", kept for
    // when its "Don't tell me again" box was ticked.
    virtual int RememberedHeightAnswer() const { return 0; }
    virtual void RememberHeightAnswer(int /*answer*/) {}
    // What the echosounder and tide pages read of the running program.
    virtual bool IsOldMultibeamModule() const { return false; }
    virtual int AreaBlockingMaxPolygonSections() const { return 0; }
    // The driver catalogue (the single-beam page asks its driver's flags); null when there is none.
    virtual const CDriversIO* Drivers() const { return nullptr; }
    virtual const CSurveyLine* SessionMainLine() const { return nullptr; }
    // Where the dredge model page's choice of other databases starts; null
    // when unknown.
    virtual std::shared_ptr<const Rux::IProjectFolders> ProjectFolders() const { return nullptr; }
    // The survey datum's conversion of a point between coordinate kinds (0
    // geographic in degrees, 1 grid, 2 geocentric); false leaves it as it is.
    virtual bool ConvertPosition(double* /*point*/, int /*fromKind*/, int /*toKind*/, int /*zone*/) { return false; }
    // Whether the survey has a datum to convert with. Without one every
    // conversion answers false and positions are kept as typed; with one a
    // false answer is a refusal (a point beyond the projection's reach, a
    // value that is no number).
    virtual bool ConvertsPositions() const { return false; }
    // The main frame's computation box shows this name, disabled.
    virtual void ShowPriorityComputation(const std::string& /*name*/) {}
};

// The title of the dialog and its messages; computation status values and
// derived flags; the name field's characters.
inline constexpr const char* kSetupCaption = "Computation Setup";
inline constexpr int kStatusEnabled = 0;
inline constexpr int kStatusStandby = 1;
inline constexpr int kStatusDisabled = 2;
inline constexpr uint32_t kFlagHeights = 0x10;
inline constexpr uint32_t kFlagAccurate = 0x20;
inline constexpr size_t kNameChars = 49;

// Whether an observation takes part in a computation's position.
bool CountsForPosition(const sObsDef& obs, const CNodeDefList* nodes, const CObjDefList* objects,
                       const CSysDefList* systems);

// Values of the document the dialog reads; the defaults hold when the
// document gives none.
struct sSetupValues
{
    int syncApproximatePosition = 1;
    int syncTideSettings = 1;
    int syncPressureToDepth = 1;
    int commonOffsetSds = 0;
    int maximumDraftSensorCount = 4;
    int runMode = 0;           // 0 none, 1 replay or process, 2 online
    int tideDefaultFolder = 1; // the frame's "TideDataDefaultTideFolder"
};

} // namespace Rux::ComputationSetup
