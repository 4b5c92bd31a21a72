/*
 * Keeps the definitions that say how each event of an event output is fired, and moves them to and
 * from the settings. SyncEventFireDefinitions shapes a collection from the output's templates, and
 * RegistryIO turns collections into archive bytes and back. Loading mark collections only
 * overwrites definitions that are already there, so the sync with the templates has to come first.
 * The general eventing values take a separate path, between single settings and one fixed record.
 */
#include "libraries/drivers/FireDefinition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "libraries/core/SettingsProvider.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/ObjectRecords.h"

namespace Rux::Event
{
namespace
{
[[noreturn]] void ThrowFireDefSchema(const CArchive& ar, const char* className)
{
    throw CBadSchemaException("File " + std::string(ar.m_strFileName.GetString()) + ": (" + className + " class)",
                              ar.m_strFileName.GetString());
}

constexpr int32_t kDredgingObservationType = 76;
} // namespace

void CFireDef::Reset()
{
    Enabled = true;
    TargetId = 0;
    TargetObservationId = 0;
    EventID = 0;
    Text.Empty();
}

int CFireDef::GetTargetKind() const
{
    // Relies on the dredging conditions being consecutive: 1001 to 1003 give 2, while 1000 and
    // 1005 give 1. A new condition numbered inside that range would count as dredging.
    return FireType >= FireDredgerDumping && FireType <= FireMaterialPlacedByGrab ? 2 : 1;
}

void CFireDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << Enabled << FireType << EventID << TargetId << TargetObservationId << Text;
        return;
    }
    int32_t version = 0;
    ar >> version;
    if (version != 1)
        ThrowFireDefSchema(ar, "CFireDef");
    BYTE enabled = 0;
    // Reads in the order the storing branch writes. The flag comes in as a byte and is compared
    // with zero, so any nonzero byte gives a proper true.
    ar >> enabled >> FireType >> EventID >> TargetId >> TargetObservationId >> Text;
    Enabled = enabled != 0;
}

// The first match wins if an event id occurs twice. The pointer goes into the vector, so adding or
// erasing definitions can invalidate it.
CFireDef* CFireDefCollection::FindByTemplate(int32_t eventId)
{
    auto it =
        std::find_if(FireDefs.begin(), FireDefs.end(), [eventId](const CFireDef& f) { return f.EventID == eventId; });
    return it == FireDefs.end() ? nullptr : &*it;
}

const CFireDef* CFireDefCollection::FindByTemplate(int32_t eventId) const
{
    return const_cast<CFireDefCollection*>(this)->FindByTemplate(eventId);
}

void CFireDefCollection::SetAllDriverFired()
{
    for (CFireDef& f : FireDefs)
    {
        f.Enabled = true;
        f.FireType = FireByDriver;
    }
}

void CFireDefCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << ObservationId << static_cast<int32_t>(FireDefs.size());
        for (CFireDef& f : FireDefs)
            f.Serialize(ar);
        return;
    }
    // Cleared before the version is checked, so a load that throws leaves the collection empty or
    // partly filled. LoadFireDefs reads into a temporary for that reason.
    FireDefs.clear();
    int32_t version = 0;
    ar >> version;
    if (version != 1)
        ThrowFireDefSchema(ar, "CFireDefCollection");
    int32_t count = 0;
    ar >> ObservationId >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName.GetString());
    // Each definition takes bytes, so a damaged count ends at the archive's end.
    for (int32_t i = 0; i < count; ++i)
    {
        CFireDef f;
        f.Serialize(ar);
        FireDefs.push_back(std::move(f));
    }
}

void SyncEventFireDefinitions(const TemplateCollection& templates, CFireDefCollection& fireDefs,
                              int32_t defaultTargetId, bool driverFiresItself)
{
    // Definitions that still have a template keep their settings and come first, and new ones
    // follow in template order. With templates 1, 2, 3 and definitions 2, 5 the result is 2, 1, 3.
    for (const Template& t : templates.Templates)
    {
        if (fireDefs.FindByTemplate(t.ID.EventID))
            continue;
        CFireDef f(FireOnFix, t.ID.EventID);
        f.Enabled = false;
        f.TargetId = defaultTargetId;
        fireDefs.FireDefs.push_back(std::move(f));
    }
    std::erase_if(fireDefs.FireDefs,
                  [&](const CFireDef& f) { return templates.FindTemplateNode(f.EventID) == templates.end(); });
    // Runs last so that definitions just added as disabled are switched on as well.
    if (driverFiresItself)
        fireDefs.SetAllDriverFired();
}

void ListTargetObservations(CObsDefList& out, const CObsDefList& observations, const CFireDef& fireDef)
{
    // out must not be the same list as observations, which would then be emptied before it is
    // read.
    out.RemoveAll();
    if (fireDef.GetTargetKind() != 2)
        return;
    for (const sObsDef* obs : observations)
        if (obs->type == kDredgingObservationType)
            out.Adopt(CObsDefList::NewCopy(*obs));
}

// ---- The eventing values

sEventingSettings DefaultEventingSettings()
{
    sEventingSettings s;
    // Clears the reserved bytes and the padding too, such as the two bytes between the end of
    // formatSpecifier at 526 and flag at 528.
    std::memset(&s, 0, sizeof s);
    SetEventingText(s.formatSpecifier, kDefaultEventFormatSpecifier);
    return s;
}

CString GetEventingText(const char (&field)[260])
{
    return CString(MfcArchiveText::Windows1252ToUtf8(std::string(field, strnlen(field, sizeof field))));
}

void SetEventingText(char (&field)[260], const CString& text)
{
    std::string bytes;
    if (!MfcArchiveText::Utf8ToWindows1252(text.GetString(), bytes))
        bytes = text.GetString(); // not representable: kept as it is, still bounded
    // Zeroing first and copying at most 259 bytes keeps a terminator in place: a text of 300 bytes
    // is cut to 259 and the last byte stays zero.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), sizeof field - 1));
}

// The fallbacks match DefaultEventingSettings. changeCounter and reserved are not read from the
// settings and keep what the caller's record holds.
void RegistryIO::Load(sEventingSettings& settings)
{
    CString text;
    m_settings.GetString("Eventing Database", text, "");
    SetEventingText(settings.database, text);
    int value = 0;
    m_settings.GetInt("Eventing Logging Mode", value, 0);
    settings.loggingMode = value;
    m_settings.GetString("Eventing FormatSpecifier", text, kDefaultEventFormatSpecifier);
    SetEventingText(settings.formatSpecifier, text);
    m_settings.GetInt("Eventing Flag", value, 0);
    settings.flag = value;
}

void RegistryIO::Save(const sEventingSettings& settings)
{
    m_settings.WriteString("Eventing Database", GetEventingText(settings.database));
    m_settings.WriteInt("Eventing Logging Mode", settings.loggingMode);
    m_settings.WriteString("Eventing FormatSpecifier", GetEventingText(settings.formatSpecifier));
    m_settings.WriteInt("Eventing Flag", settings.flag);
}

bool RegistryIO::LoadFireDefs(const CString& valueName, CFireDefCollection& collection)
{
    CByteArray bytes;
    if (!m_settings.ReadByteArray(valueName.GetString(), bytes))
        return false;
    if (bytes.IsEmpty())
        return true;
    CFireDefCollection read;
    if (LoadFromByteArray(read, bytes) != 1)
        return false;
    collection = std::move(read);
    return true;
}

void RegistryIO::SaveFireDefs(const CString& valueName, const CFireDefCollection& collection)
{
    if (collection.FireDefs.empty())
        return;
    // Serialize is not const because it serves both directions, so a const collection has to be
    // copied before it can be stored.
    CFireDefCollection copy(collection);
    CByteArray bytes;
    if (SaveToByteArray(bytes, copy, 1024))
        m_settings.WriteByteArray(valueName.GetString(), bytes);
}

namespace
{
CString MarkCollectionName(int n)
{
    CString name;
    name.Format("MarkCollection - %d", n);
    return name;
}
} // namespace

void RegistryIO::LoadMarkCollections(const std::vector<CFireDefCollection*>& outputs)
{
    int count = 0;
    m_settings.GetInt("Mark Collection Count", count, 0);
    // Only as many stored collections as there can be event outputs to take them.
    count = std::clamp(count, 0, 4096);
    for (int n = 1; n <= count; ++n)
    {
        CFireDefCollection stored;
        // A value that can't be read skips just its own number, and the remaining collections are
        // still loaded.
        if (!LoadFireDefs(MarkCollectionName(n), stored))
            continue;
        auto output = std::find_if(outputs.begin(), outputs.end(), [&](const CFireDefCollection* c) {
            return c && c->ObservationId == stored.ObservationId;
        });
        if (output == outputs.end())
            continue;
        for (const CFireDef& f : stored.FireDefs)
            if (CFireDef* current = (*output)->FindByTemplate(f.EventID))
                *current = f;
    }
}

void RegistryIO::SaveMarkCollections(const std::vector<const CFireDefCollection*>& outputs)
{
    // The count includes null entries and the numbers follow the position: outputs A, null, B give
    // a count of 3 and use the names with 1 and 3.
    m_settings.WriteInt("Mark Collection Count", static_cast<int>(outputs.size()));
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i])
            SaveFireDefs(MarkCollectionName(static_cast<int>(i) + 1), *outputs[i]);
}

} // namespace Rux::Event
