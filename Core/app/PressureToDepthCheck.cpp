// The pressure-to-depth check of the echosounder and computation setups: an
// object whose depth comes from a pressure sensor converts it with the
// selected profile's pressure, salinity and temperature, so a profile
// without them makes that depth unreliable. The object records keep the
// conversion's density mode in their second draft setting (1: from the
// profile), beside the water density it replaces.
#include "Core/app/VelocityProfiles.h"
#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DocumentMessages.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/svp/ProfileImport.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "platform/win32/MessageBox.h"

#include <cstring>
#include <string>

namespace Rux::App
{
namespace
{
constexpr unsigned kTellPressureToDepth = 8;
constexpr int kPressureObservation = 91;
constexpr int32_t kDensityFromProfile = 1;

bool ConvertsPressureWithProfile(const sObjDef& object)
{
    const std::string type = GetObjectTypeName(object.type).GetString();
    const bool kind = type == "Vessel" || type == "Survey Vessel" || type == "ROV, AUV, Towhead" ||
                      type == "Dredging Tool" || type == "Towed Fish";
    return kind && object.draftSetting2 == kDensityFromProfile;
}

// The first reason of the check, or null when the profile serves.
const char* ProfileShortcoming(const Svp::CVelocityProfileWrapper& profiles)
{
    const Svp::CVelocityProfile* selected = profiles.GetSelectedProfile();
    if (!selected)
        return DocText::kNoProfileSelected;
    if (selected->samples.empty())
        return DocText::kProfileEmpty;
    const Svp::ProfileAnalysis analysis = Svp::CVelocityProfileAnalyzer(*selected, 1.0).Analyse();
    if (!analysis.pressureOk)
        return DocText::kNoPressure;
    if (!analysis.salinityOk)
        return DocText::kNoSalinity;
    if (!analysis.temperatureOk)
        return DocText::kNoTemperature;
    return nullptr;
}
} // namespace

bool CVelocityProfiles::CheckPressureToDepthProfile(const CObjDefList* objects, Svp::CVelocityProfileWrapper* list)
{
    const CObjDefList& objectList = objects ? *objects : m_lists.objects;
    std::string names;
    for (const sObjDef* object : objectList)
    {
        if (!ConvertsPressureWithProfile(*object))
            continue;
        bool pressure = false;
        for (const sObsDef* obs : m_lists.observations)
            pressure = pressure || (obs->type == kPressureObservation &&
                                    m_lists.nodes.GetObjectOfNode(obs->fromNode) == object->id);
        if (!pressure)
            continue;
        names += (names.empty() ? "" : ", ") + std::string(object->name, strnlen(object->name, sizeof object->name));
    }
    if (names.empty())
        return true;
    const char* reason = ProfileShortcoming(list ? *list : m_soundVelocity.profiles);
    unsigned& tell = m_settings.Operations().doNotTellAgainFlag;
    if (!reason || (tell & kTellPressureToDepth))
        return true;
    const std::string text = std::string(reason) + "\n" + DocText::FormatText(DocText::kPressureToDepthNeeds, names) +
                             "\n" + DocText::kDepthUnreliable;
    const UINT flags = MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL | MBX_DONTTELLAGAIN;
    const Rux::MessageBoxRequest request =
        Rux::PlanMessageBoxWithCheck(text, std::string(DocText::kCaptionPrefix) + DocText::kPressureToDepthCaption,
                                     flags, Rux::BuiltInMessageBoxCaptions());
    const int answer = Rux::ComposeMessageBoxWithCheckAnswer(flags, Rux::GetMessageBoxService()->Show(request));
    if (answer & MBX_DONTTELLAGAIN)
        tell |= kTellPressureToDepth;
    return true;
}
} // namespace Rux::App
