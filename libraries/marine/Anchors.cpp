/*
 * Keeps the state of each anchor in one flags word and derives state text, messages and colours
 * from it, and holds the anchor-handling setup. CAnchors brings together the anchor definitions,
 * rig, winches and tugs, and moves the setup to and from an archive or the registry; the two
 * stores hold different sets of fields. After a load the stored ids may no longer fit the project,
 * so UpdateFromDefinitions checks them against the current objects, computations and nodes, and
 * then brings the anchors' ids, flags and colours into line. CAnchorObjectSetup keeps one entry
 * per object with the role it plays.
 */
#include "libraries/marine/Anchors.h"

#include "libraries/core/MemFiles.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/marine/SettingsKeys.h"
#include "libraries/util/S52Colours.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/ByteArray.h"
#include "platform/mfc/Exception.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace Rux::Anchor
{
namespace
{
bool Has(int32_t flags, int32_t bits)
{
    // True only when all the given bits are set, so a mask of two flags asks for both.
    return (flags & bits) == bits;
}

void Set(int32_t& flags, int32_t set, int32_t clear)
{
    // Clearing comes first, so a bit named in both masks ends up set. Bits in neither are kept:
    // 0110 with set 0001 and clear 0100 gives 0011.
    flags = (flags & ~clear) | set;
}

// The message with its "%s" places filled in order (names of any length,
// never cut; the texts hold no other conversion).
std::string Format(const char* format, const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    // At most three places are filled, and a place without an argument gets an empty text.
    // Inserted names are not scanned again, so a "%s" inside a name stays as it is.
    const std::string* values[] = {&a, &b, &c};
    std::string text;
    size_t next = 0;
    for (const char* p = format; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 's' && next < 3)
        {
            text += *values[next++];
            ++p;
            continue;
        }
        text += *p;
    }
    return text;
}

std::string NameOf(const sAnchorDef& anchor)
{
    return std::string(anchor.name, strnlen(anchor.name, sizeof anchor.name));
}

bool Connected(const sAnchorDef& anchor)
{
    // Without the DEPLOYED flag all three words must be positive; a zero or negative value in one
    // of them means not connected.
    return Has(anchor.flags, DEPLOYED) || (anchor.words[0] > 0 && anchor.words[1] > 0 && anchor.words[2] > 0);
}
} // namespace

void ResetAnchorState(int32_t& f)
{
    // The operation and REMOTE bits survive. With none of the state bits left, the anchor reads as
    // free.
    Set(f, 0, TUG_ASSIGNED | RACKED | IN_TRANSIT | DROPPED | DEPLOYED);
}
void SetAnchorRacked(int32_t& f)
{
    // Clears only the two competing states; the tug assignment and DEPLOYED stay as they were.
    Set(f, RACKED, IN_TRANSIT | DROPPED);
}
void SetAnchorInTransit(int32_t& f)
{
    Set(f, IN_TRANSIT, RACKED | DROPPED);
}
void SetAnchorDropped(int32_t& f)
{
    // Keeps DEPLOYED, which UpdateFromDefinitions depends on: in a hook-up operation it calls this
    // for anchors that may already be deployed.
    Set(f, DROPPED, RACKED | IN_TRANSIT);
}
void SetAnchorDeployed(int32_t& f)
{
    // A deployed anchor is a dropped one as well, so IsDropped holds for it.
    Set(f, DROPPED | DEPLOYED, RACKED | IN_TRANSIT);
}
void SetAnchorHooked(int32_t& f)
{
    // Hooked has no bit of its own: it is dropped without DEPLOYED, and the state text tells the
    // two apart by that bit once a tug is assigned.
    Set(f, DROPPED, RACKED | IN_TRANSIT | DEPLOYED);
}
void SetAnchorRemote(int32_t& f)
{
    Set(f, REMOTE, 0);
}

bool IsRacked(const sAnchorDef& a)
{
    return Has(a.flags, RACKED);
}
bool IsInTransit(const sAnchorDef& a)
{
    // Racked wins over in transit, and in transit over dropped, so flags with several state bits
    // set answer true to at most one of the three tests.
    return !IsRacked(a) && Has(a.flags, IN_TRANSIT);
}
bool IsDropped(const sAnchorDef& a)
{
    return !IsRacked(a) && !IsInTransit(a) && Has(a.flags, DROPPED);
}

uint32_t GetAnchorColor(const sAnchorDef& anchor, uint32_t scheme)
{
    return GetS52ColorRGB(uint32_t(GetColorIndex(anchor)), scheme);
}

uint32_t GetAnchorTextColor(const sAnchorDef& anchor, uint32_t scheme)
{
    const uint32_t colour = GetAnchorColor(anchor, scheme);
    // Red is in the low byte. Text is black when the luminance is above 150: yellow (255, 255, 0)
    // gives 225.93, leaving 29.07, which is below 105, so black; pure blue gives 29.07, leaving
    // 225.93, so white.
    const double luminance =
        0.299 * double(colour & 0xFF) + 0.587 * double((colour >> 8) & 0xFF) + 0.114 * double((colour >> 16) & 0xFF);
    const uint32_t black = GetS52ColorRGB(0, scheme), white = GetS52ColorRGB(1, scheme);
    const uint32_t text = 255.0 - luminance < 105.0 ? black : white;
    // If the chosen text colour equals the background itself, the other one is taken, or the text
    // would vanish.
    if (text == colour)
        return text == black ? white : black;
    return text;
}

namespace
{
std::string ReadNameField(const sAnchorDef& a, size_t offset)
{
    const char* p = reinterpret_cast<const char*>(&a) + offset;
    // The name sits at a byte offset inside the record and may fill its field without a
    // terminator, so the length is bounded by the field.
    return std::string(p, strnlen(p, kAnchorObjectNameField));
}
void WriteNameField(sAnchorDef& a, size_t offset, const std::string& name)
{
    char* p = reinterpret_cast<char*>(&a) + offset;
    // Zeroing the field and copying at most one byte less than its size leaves a terminated name
    // with no old tail; a longer name is cut.
    std::memset(p, 0, kAnchorObjectNameField);
    std::memcpy(p, name.data(), std::min(name.size(), kAnchorObjectNameField - 1));
}
size_t BuoyOffset(int index)
{
    // The distances lie in two runs of four-byte values: 0 to 4 from assigned1, 5 onwards from
    // assigned2, so index 6 is 4 bytes into the second run. The range check is left to the
    // callers.
    return index < 5 ? offsetof(sAnchorDef, assigned1) + 4 * size_t(index)
                     : offsetof(sAnchorDef, assigned2) + 4 * size_t(index - 5);
}
} // namespace

std::string GetDeployedLineName(const sAnchorDef& a)
{
    return ReadNameField(a, kDeployedLineNameOffset);
}
void SetDeployedLineName(sAnchorDef& a, const std::string& name)
{
    WriteNameField(a, kDeployedLineNameOffset, name);
}
std::string GetPresetLineName(const sAnchorDef& a)
{
    return ReadNameField(a, kPresetLineNameOffset);
}
void SetPresetLineName(sAnchorDef& a, const std::string& name)
{
    WriteNameField(a, kPresetLineNameOffset, name);
}
int32_t GetParachuteBuoy(const sAnchorDef& a, int index)
{
    int32_t v = 0;
    // An index out of range reads as 0, and the setter ignores one. Copying bytes avoids the
    // alignment and aliasing trouble of reading an integer through a cast pointer.
    if (index >= 0 && index < kParachuteBuoys)
        std::memcpy(&v, reinterpret_cast<const char*>(&a) + BuoyOffset(index), 4);
    return v;
}
void SetParachuteBuoy(sAnchorDef& a, int index, int32_t distance)
{
    if (index >= 0 && index < kParachuteBuoys)
        std::memcpy(reinterpret_cast<char*>(&a) + BuoyOffset(index), &distance, 4);
}
float GetAnchorWeight(const sAnchorDef& a)
{
    float v;
    // Copied byte by byte for the same reason as the buoy distances; the drop height below works
    // alike.
    std::memcpy(&v, reinterpret_cast<const char*>(&a) + kWeightOffset, 4);
    return v;
}
void SetAnchorWeight(sAnchorDef& a, float tonnes)
{
    std::memcpy(reinterpret_cast<char*>(&a) + kWeightOffset, &tonnes, 4);
}
float GetDropHeight(const sAnchorDef& a)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&a) + kDropHeightOffset, 4);
    return v;
}
void SetDropHeight(sAnchorDef& a, float height)
{
    std::memcpy(reinterpret_cast<char*>(&a) + kDropHeightOffset, &height, 4);
}

bool GetBuoyRadius(const sAnchorDef& anchor, double& radius)
{
    const double pennant = GetPennantLength(anchor), depth = GetWaterDepth(anchor);
    // Written as a negated condition so that a NaN in either length also returns false. The radius
    // is then left unchanged.
    if (!(pennant > 0.0 && depth > 0.0 && pennant >= depth))
        return false;
    // The pennant is the hypotenuse over the water depth: 50 and 30 give a radius of 40, and equal
    // lengths give 0.
    radius = std::sqrt(pennant * pennant - depth * depth);
    return true;
}

std::string GetAnchorStateText(const sAnchorDef& a)
{
    const int32_t f = a.flags;
    const bool tugs = Has(f, TUG_OPERATION), assigned = Has(f, TUG_ASSIGNED);
    std::string base;
    // Tested in the same order as IsRacked, IsInTransit and IsDropped, so the text agrees with
    // them when several bits are set.
    if (Has(f, RACKED))
        base = tugs && !assigned ? "Not Assigned" : "Racked";
    else if (Has(f, IN_TRANSIT))
        base = tugs && !assigned ? "Transit (n/a)" : "Transit";
    else if (Has(f, DROPPED))
        base = "Dropped";
    else
        base = "Free";
    // The suffix needs both operation flags. A dropped anchor then reads "Dropped (Hooked)" with a
    // tug assigned and not deployed, or "Dropped (Connected)" without a tug but connected.
    if (!tugs || !Has(f, HOOKUP_OPERATION))
        return base;
    if (assigned)
        return base + (Has(f, DEPLOYED) ? " (Deployed)" : " (Hooked)");
    return base + (Connected(a) ? " (Connected)" : " (Not Assigned)");
}

std::string GetAnchorStateMessage(const sAnchorDef& a, const std::string& rig, const std::string& tug)
{
    const int32_t f = a.flags;
    const std::string name = NameOf(a);
    const bool tugs = Has(f, TUG_OPERATION), assigned = Has(f, TUG_ASSIGNED);
    const bool racked = Has(f, RACKED), transit = !racked && Has(f, IN_TRANSIT),
               dropped = !racked && !transit && Has(f, DROPPED);
    std::string m;
    // In a hook-up operation the wording takes the anchor as dropped and depends only on the tug,
    // DEPLOYED and the connection; the three state values are not consulted.
    if (tugs && Has(f, HOOKUP_OPERATION))
    {
        if (assigned)
            m = Has(f, DEPLOYED)
                    ? Format("Dropped anchor %s is deployed by tug %s to connect with rig %s", name, tug, rig)
                    : Format("Dropped anchor %s is connected to tug %s", name, tug);
        else
            m = Connected(a) ? Format("Dropped anchor %s is connected to rig %s", name, rig)
                             : Format("Anchor %s is dropped on seabed but unconnected", name);
    }
    else if (!tugs)
    {
        if (racked)
            m = Format("Anchor %s is racked on %s", name, rig);
        else if (transit)
            m = Format("Anchor %s is on board %s. Target for the vessel: Planned Anchor location", name, rig);
        else if (dropped)
            m = Format("Anchor %s is dropped on seabed", name);
        else
            m = Format("Anchor %s is free. No winch node has been connected to this anchor", name);
    }
    else if (assigned)
    {
        if (racked)
            m = Format("Anchor %s is racked on %s. Target for tug %s: Rig position", name, rig, tug);
        else if (transit)
            m = Format("Anchor %s is on board %s. Target for the tug: Planned Anchor location", name, tug);
        else if (dropped)
            m = Format("Anchor %s is dropped on seabed. Target for tug %s: Dropped Anchor location", name, tug);
    }
    else
    {
        // An anchor in transit without a tug matches no branch here and gets an empty message.
        // UpdateFromDefinitions turns that combination into racked or free.
        if (racked)
            m = Format("Anchor %s is racked on %s. No tug has been assigned to pick it up", name, rig);
        else if (dropped)
            m = Format("Anchor %s is dropped on seabed. No tug has been assigned to pick it up", name);
        else if (!transit)
            m = Format("Anchor %s is free. No winch node (fairlead) has been connected to this anchor", name);
    }
    // Goes in front of whichever text was chosen, so it applies to all operation types.
    if (Has(f, REMOTE))
        m = "Remote " + m;
    return m;
}
} // namespace Rux::Anchor

using namespace Rux::Anchor;

namespace
{
// The framework's archive exception with the setup's own text.
class CAnchorsSchemaException : public CArchiveException
{
public:
    CAnchorsSchemaException(const std::string& path, const char* className)
        : CArchiveException(CArchiveException::badSchema, path)
    {
        // Set after the base constructor has run. The type and the badSchema cause stay those of
        // the framework, so handlers of CArchiveException still catch it.
        m_text = "File " + path + ": (" + className + " class)";
    }
};

// More records than any rig has: a stored count beyond it is damage.
constexpr DWORD kMaxStoredRecords = 4096;
// PurgeAnchorDefs removes definitions whose id lies outside 1 to 200.
constexpr int kMinAnchorId = 1;
constexpr int kMaxAnchorId = 200;

CAnchors::sVesselWrap NewVessel()
{
    return CAnchors::sVesselWrap{};
}

CAnchors::sVesselWrap Vessel(int32_t object, int32_t computation, int32_t node)
{
    CAnchors::sVesselWrap v;
    v.object_id = object;
    v.computation_id = computation;
    v.node_id = node;
    return v;
}

void WriteVessels(CArchive& ar, const std::vector<CAnchors::sVesselWrap>& list)
{
    ar.WriteCount(DWORD(list.size()));
    // Records go out as raw memory, so the layout of sVesselWrap is part of the archive format; a
    // change to it needs a new kVersion.
    for (const CAnchors::sVesselWrap& v : list)
        ar.Write(&v, UINT(sizeof v));
}

// The count is bounded by what the archive can still hold; each record is read whole.
void ReadVessels(CArchive& ar, std::vector<CAnchors::sVesselWrap>& list)
{
    const DWORD count = ar.ReadCount();
    const ULONGLONG bound = ar.GetFile() ? ar.GetFile()->GetLength() : 0;
    // Multiplied in 64 bits, so a huge count cannot wrap to a small product. An archive without a
    // file has a bound of 0 and accepts only an empty list.
    if (ULONGLONG(count) * sizeof(CAnchors::sVesselWrap) > bound)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    list.clear();
    for (DWORD i = 0; i < count; ++i)
    {
        CAnchors::sVesselWrap v;
        if (ar.Read(&v, UINT(sizeof v)) != sizeof v)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
        // The bytes come from outside, so the name is terminated by force before it is used as
        // text.
        v.name[sizeof v.name - 1] = '\0';
        list.push_back(v);
    }
}

std::string AnchorsKey(const char* subname)
{
    // A null or empty subname gives the key "Anchors"; "Test" gives "Anchors\Test".
    return subname && *subname ? std::string("Anchors\\") + subname : std::string("Anchors");
}

std::string Trimmed(const char* text, size_t size)
{
    std::string s(text, strnlen(text, size));
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    // The reverse search stops at the last non-blank, and base() points just behind it. An
    // all-blank text is already empty after the first erase.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}

bool References(const CAdjDefList& computations, const CNodeDefList& nodes, int32_t computation, int32_t object)
{
    const CAdjustDef* c = computations.FindById(computation);
    // False both when the computation no longer exists and when it exists but does not involve the
    // object.
    return c && c->ReferencesObject(object, &nodes);
}

bool NodeOfObject(const CNodeDefList& nodes, int32_t node, int32_t object)
{
    const sNodeDef* n = nodes.FindById(node);
    return n && n->objectId == object;
}
} // namespace

// --- CAnchorObjectSetup -------------------------------------------------------

void CAnchorObjectSetup::Build(const CAnchorDefList& anchors, const CObjDefList& objects)
{
    // The table is rebuilt from the object list alone; anchors then only fill in roles, so one
    // that names an unknown object adds nothing.
    Clear();
    for (int i = 0; i < objects.GetCount(); ++i)
        if (const sObjDef* o = objects.GetAt(i))
            m_entries[o->id] = sEntry{o->id, 0, 0, RoleNone};
    for (int i = 0; i < anchors.GetCount(); ++i)
    {
        sAnchorDef& a = *anchors.GetAt(i);
        if (auto it = m_entries.find(RigObjectId(a)); it != m_entries.end())
        {
            it->second.role = RoleRig;
            it->second.computation_id = RigComputationId(a);
        }
        // Tested after the rig, so an object that one anchor names as both ends up as the tug.
        // Later anchors overwrite the computation and node set by earlier ones.
        if (auto it = m_entries.find(TugObjectId(a)); it != m_entries.end())
        {
            it->second.role = RoleTug;
            it->second.computation_id = TugComputationId(a);
            it->second.node_id = TugNodeId(a);
        }
    }
}

const CAnchorObjectSetup::sEntry* CAnchorObjectSetup::Find(int objectId) const
{
    // The pointer handed out leads into the table and is no longer valid after the next Build.
    const auto it = m_entries.find(objectId);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool CAnchorObjectSetup::Get(int objectId, sEntry& entry) const
{
    const sEntry* found = Find(objectId);
    // On a miss the entry is set to its defaults, so no values of an earlier call remain in it.
    entry = found ? *found : sEntry{};
    return found != nullptr;
}

void CAnchorObjectSetup::SetAt(const sEntry& entry)
{
    m_entries[entry.object_id] = entry;
}

int CAnchorObjectSetup::CountRole(int role) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.second.role == role; }));
}

const CAnchorObjectSetup::sEntry* CAnchorObjectSetup::GetNthOfRole(int n, int role) const
{
    for (const auto& [id, e] : m_entries)
        if (e.role == role && n-- == 0)
            return &e;
    return nullptr;
}

void CAnchorObjectSetup::Copy(const CAnchorObjectSetup& other)
{
    if (&other != this)
        m_entries = other.m_entries;
}

void CAnchorObjectSetup::SaveToRegistry(CRUXRegistry& r) const
{
    // The numbers in the value names are mere positions; the object id travels inside each record.
    r.WriteInt("Anchor Object Count", int(m_entries.size()));
    int index = 0;
    for (const auto& [id, e] : m_entries)
    {
        char name[40];
        std::snprintf(name, sizeof name, "Anchor Object %d", index++);
        r.WriteBinary(name, reinterpret_cast<const BYTE*>(&e), sizeof e);
    }
}

void CAnchorObjectSetup::LoadFromRegistry(CRUXRegistry& r)
{
    DWORD count = 0;
    r.ReadDWord("Anchor Object Count", count);
    // The stored count is capped before the loop, so damage cannot make it run for billions of
    // rounds.
    count = std::min(count, kMaxStoredRecords);
    for (DWORD i = 0; i < count; ++i)
    {
        char name[40];
        std::snprintf(name, sizeof name, "Anchor Object %u", unsigned(i));
        sEntry stored;
        if (!ReadRecordPrefix(r, name, &stored, sizeof stored))
            continue;
        // An entry is taken only for an object already in the table, so SetDefinitions has to fill
        // the table before the setup is loaded.
        if (auto it = m_entries.find(stored.object_id); it != m_entries.end())
            it->second = stored;
    }
}

// --- CAnchors: the setup -------------------------------------------------------

CAnchors::CAnchors()
{
    // Built whole first, because Reset clears only the three ids of the rig.
    Rig = NewVessel();
    Reset();
}

CAnchors::~CAnchors() = default;

void CAnchors::Reset()
{
    // Touches neither the anchor definitions, the generator, the object table nor the catenary
    // settings; a caller that wants those replaced must do it itself.
    version = kVersion;
    ProjectFile.clear();
    UseMainline = 1;
    SaveDropAnchor = SavePickAnchor = 0;
    NameConvention = 2;
    NameCounter = 1;
    Radius1 = Radius2 = 0.0;
    ColorDropAnchor = 9;
    ColorPickAnchor = 2;
    ColorGenAnchor = 2;
    HistoryMode = 0;
    HistoryFile.clear();
    OperationType = 0;
    Rig.object_id = Rig.computation_id = Rig.node_id = 0;
    ShowAdditionalSettings = 1;
    s52StateFree = 1;
    s52StateRacked = 11;
    s52StateTransit = 4;
    s52StateDropped = 6;
    winches.clear();
    tugs.clear();
}

void CAnchors::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        version = kVersion;
        // The order of these fields is the format, and the load branch must read them in the same
        // order. The state colours and ShowAdditionalSettings are not included and stand at their
        // defaults after a load.
        ar << version << CString(ProjectFile.c_str()) << UseMainline << SaveDropAnchor << SavePickAnchor
           << NameConvention << NameCounter << Radius1 << Radius2 << ColorDropAnchor << ColorPickAnchor
           << ColorGenAnchor << HistoryMode << CString(HistoryFile.c_str()) << OperationType << Rig.object_id
           << Rig.computation_id << Rig.node_id;
        catenary_settings.Serialize(ar);
        WriteVessels(ar, winches);
        WriteVessels(ar, tugs);
        return;
    }
    // Runs before the first read, so an exception midway leaves a mix of defaults and loaded
    // values. SerializeFromBytes avoids that by loading into a separate object.
    Reset();
    ar >> version;
    // Only the current version is accepted here, whereas LoadFromRegistry also reads older record
    // sizes.
    if (version != kVersion)
        throw CAnchorsSchemaException(ar.m_strFileName.GetString(), "CAnchors");
    CString project, history;
    ar >> project >> UseMainline >> SaveDropAnchor >> SavePickAnchor >> NameConvention >> NameCounter >> Radius1 >>
        Radius2 >> ColorDropAnchor >> ColorPickAnchor >> ColorGenAnchor >> HistoryMode >> history >> OperationType >>
        Rig.object_id >> Rig.computation_id >> Rig.node_id;
    ProjectFile = project.GetString();
    HistoryFile = history.GetString();
    catenary_settings.Serialize(ar);
    ReadVessels(ar, winches);
    ReadVessels(ar, tugs);
}

void CAnchors::TakeArchiveFields(const CAnchors& o)
{
    // Leaves out the rig and the catenary settings, because the callers differ there: Copy takes
    // the whole rig, SerializeFromBytes only its three ids.
    version = o.version;
    ProjectFile = o.ProjectFile;
    UseMainline = o.UseMainline;
    SaveDropAnchor = o.SaveDropAnchor;
    SavePickAnchor = o.SavePickAnchor;
    NameConvention = o.NameConvention;
    NameCounter = o.NameCounter;
    Radius1 = o.Radius1;
    Radius2 = o.Radius2;
    ColorDropAnchor = o.ColorDropAnchor;
    ColorPickAnchor = o.ColorPickAnchor;
    ColorGenAnchor = o.ColorGenAnchor;
    HistoryMode = o.HistoryMode;
    HistoryFile = o.HistoryFile;
    OperationType = o.OperationType;
    winches = o.winches;
    tugs = o.tugs;
}

void CAnchors::Copy(const CAnchors& o)
{
    // Needed because Reset would wipe the source before it is read when both are the same object.
    if (&o == this)
        return;
    Reset();
    TakeArchiveFields(o);
    s52StateFree = o.s52StateFree;
    s52StateRacked = o.s52StateRacked;
    s52StateTransit = o.s52StateTransit;
    s52StateDropped = o.s52StateDropped;
    Rig = o.Rig;
    generator.Copy(o.generator);
    object_setup.Copy(o.object_setup);
    anchor_defs.Assign(&o.anchor_defs);
    catenary_settings.Copy(o.catenary_settings);
}

void CAnchors::SerializeToBytes(CByteArray& bytes)
{
    bytes.RemoveAll();
    CByteArrayFile file(4096);
    file.Attach(&bytes);
    {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        // Closing flushes the archive's buffer. It must happen before Detach, or the last bytes
        // would be missing from the array.
        ar.Close();
    }
    file.Detach(); // cuts the array to the bytes written
}

bool CAnchors::SerializeFromBytes(const CByteArray& bytes)
{
    // Loading goes into a separate object, so bytes that fail to load leave this setup as it was
    // and return false.
    CAnchors loaded;
    try
    {
        // The input is const, so the archive works on a copy of it.
        CByteArray copy(bytes);
        CByteArrayFile file;
        file.Attach(&copy, FALSE);
        CArchive ar(&file, CArchive::load, 4096);
        loaded.Serialize(ar);
        ar.Close();
        file.Detach();
    }
    catch (const std::exception&)
    {
        return false;
    }
    // As a load in place would: what the archive does not hold goes back to its default.
    CDatumTrafo* engine = catenary_settings.datum_transformation;
    Reset();
    TakeArchiveFields(loaded);
    Rig.object_id = loaded.Rig.object_id;
    Rig.computation_id = loaded.Rig.computation_id;
    Rig.node_id = loaded.Rig.node_id;
    catenary_settings.Copy(loaded.catenary_settings);
    // The engine is a live pointer of this session that the bytes cannot supply, so the one kept
    // above is put back after Copy.
    catenary_settings.datum_transformation = engine;
    return true;
}

void CAnchors::SaveToRegistry(CRUXRegistry& owner, const char* subname)
{
    const std::string section = owner.GetSectionName().GetString(), key = AnchorsKey(subname);
    // One change: a crash between the delete and the rewrite keeps the old key whole.
    SettingsBatch batch(owner);
    // Deleting first removes numbered records of longer earlier lists: after going from five
    // winches to three, Winch3 and Winch4 would otherwise remain.
    DeleteRegistrySettings(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent());
    NotifyKeyDeleted();
    {
        // The scope closes this key before the generator and the catenary settings write through
        // the owner and the batch is committed.
        CRUXRegistry r(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
        const auto record = [&](const char* name, const sVesselWrap& v) {
            r.WriteBinary(name, reinterpret_cast<const BYTE*>(&v), sizeof v);
        };
        // LoadFromRegistry derives the size of the vessel records from this value, so it must go
        // with the records written below.
        r.WriteInt("Version", version);
        r.WriteString("ProjectFile", CString(ProjectFile.c_str()));
        r.WriteInt("UseMainline", UseMainline);
        r.WriteInt("SaveDropAnchor", SaveDropAnchor);
        r.WriteInt("SavePickAnchor", SavePickAnchor);
        r.WriteInt("NameConvention", NameConvention);
        r.WriteInt("NameCounter", NameCounter);
        r.WriteDouble("Radius1", Radius1);
        r.WriteDouble("Radius2", Radius2);
        r.WriteInt("ColorDropAnchor", ColorDropAnchor);
        r.WriteInt("ColorPickAnchor", ColorPickAnchor);
        r.WriteInt("ColorGenAnchor", ColorGenAnchor);
        r.WriteInt("HistoryMode", HistoryMode);
        r.WriteString("HistoryFile", CString(HistoryFile.c_str()));
        r.WriteInt("ShowAdditionalSettings", ShowAdditionalSettings);
        r.WriteInt("s52StateFree", s52StateFree);
        r.WriteInt("s52StateRacked", s52StateRacked);
        r.WriteInt("s52StateTransit", s52StateTransit);
        r.WriteInt("s52StateDropped", s52StateDropped);
        r.WriteInt("OperationType", OperationType);
        record("Rig", Rig);
        r.WriteInt("WinchCount", int(winches.size()));
        for (size_t i = 0; i < winches.size(); ++i)
            record(("Winch" + std::to_string(i)).c_str(), winches[i]);
        r.WriteInt("TugCount", int(tugs.size()));
        for (size_t i = 0; i < tugs.size(); ++i)
            record(("Tug" + std::to_string(i)).c_str(), tugs[i]);
        object_setup.SaveToRegistry(r);
    }
    generator.SaveToRegistry(owner);
    catenary_settings.SaveToRegistry(owner, "Anchors");
    batch.Commit();
}

bool CAnchors::LoadFromRegistry(CRUXRegistry& owner, const char* subname)
{
    // Whenever this method returns false, the setup holds these defaults.
    Reset();
    const std::string section = owner.GetSectionName().GetString(), key = AnchorsKey(subname);
    // Opening a key makes it: a setup never saved is not looked for further.
    if (!RegistryKeyExists(section, key, owner.GetProduct(), owner.GetComponent()))
        return false;
    CRUXRegistry r(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
    // Doubles as the mark of a saved setup, since SaveToRegistry writes it each time, even when it
    // is empty.
    if (!r.ReadStdString("ProjectFile", ProjectFile))
        return false;
    // Stays 0 when no version is stored, which selects the 12-byte records.
    int stored = 0;
    r.ReadInt("Version", stored);
    // Older setups stored the first 12 (object, computation, node) or 16 bytes of each record.
    const size_t recordBytes = stored <= 2 ? 12 : stored == 3 ? 16 : sizeof(sVesselWrap);
    const auto record = [&](const std::string& name, sVesselWrap& v) {
        ReadRecordPrefix(r, name.c_str(), &v, recordBytes);
        // The short prefixes do not reach the whole record, and a full one may hold an
        // unterminated name, so the end is forced either way.
        v.name[sizeof v.name - 1] = '\0';
    };
    r.ReadInt("UseMainline", UseMainline);
    r.ReadInt("SaveDropAnchor", SaveDropAnchor);
    r.ReadInt("SavePickAnchor", SavePickAnchor);
    r.ReadInt("NameConvention", NameConvention);
    r.ReadInt("NameCounter", NameCounter);
    r.ReadDouble("Radius1", Radius1);
    r.ReadDouble("Radius2", Radius2);
    r.ReadInt("ColorDropAnchor", ColorDropAnchor);
    r.ReadInt("ColorPickAnchor", ColorPickAnchor);
    r.ReadInt("ColorGenAnchor", ColorGenAnchor);
    r.ReadInt("HistoryMode", HistoryMode);
    r.ReadStdString("HistoryFile", HistoryFile);
    r.ReadInt("ShowAdditionalSettings", ShowAdditionalSettings);
    r.ReadInt("s52StateFree", s52StateFree);
    r.ReadInt("s52StateRacked", s52StateRacked);
    r.ReadInt("s52StateTransit", s52StateTransit);
    r.ReadInt("s52StateDropped", s52StateDropped);
    r.ReadInt("OperationType", OperationType);
    record("Rig", Rig);
    const auto list = [&](const char* countName, const char* prefix, std::vector<sVesselWrap>& out) {
        DWORD count = 0;
        r.ReadDWord(countName, count);
        // Capped at 4096 for the same reason as the object entries.
        count = std::min(count, kMaxStoredRecords);
        for (DWORD i = 0; i < count; ++i)
        {
            sVesselWrap v = NewVessel();
            record(prefix + std::to_string(i), v);
            // Added whether or not its record could be read, so positions in the list keep
            // matching the stored numbers.
            out.push_back(v);
        }
    };
    list("WinchCount", "Winch", winches);
    list("TugCount", "Tug", tugs);
    object_setup.LoadFromRegistry(r);
    generator.LoadFromRegistry(owner);
    catenary_settings.LoadFromRegistry(owner, "Anchors");
    return true;
}

bool CAnchors::SetDefinitions(CDatumTrafo* engine, const CObjDefList* objects, const CAnchorDefList* anchors)
{
    generator.datum_transformation = engine;
    catenary_settings.datum_transformation = engine;
    // The object table needs both lists. Without anchors it is emptied, yet the result can still
    // be true, since that depends only on the engine and the objects.
    if (objects && anchors)
        object_setup.Build(*anchors, *objects);
    else
        object_setup.Clear();
    return engine && objects;
}

std::string CAnchors::GetAnchorLineDatabaseFile(const std::string& lineDataFolder) const
{
    if (!ProjectFile.empty())
        return ProjectFile;
    std::string folder = lineDataFolder;
    // "D:/lines" gives "D:/lines/Anchors.ylmline". An empty folder gets no slash, which would
    // otherwise point to the root of the drive.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + "Anchors.ylmline";
}

const CAnchors::sVesselWrap& CAnchors::GetWinch(int index) const
{
    // An index out of range throws instead of returning, so callers loop up to GetWinchCount;
    // GetTug behaves the same.
    if (index < 0 || index >= GetWinchCount())
        AfxThrowInvalidArgException();
    return winches[size_t(index)];
}

const CAnchors::sVesselWrap& CAnchors::GetTug(int index) const
{
    if (index < 0 || index >= GetTugCount())
        AfxThrowInvalidArgException();
    return tugs[size_t(index)];
}

int CAnchors::GetAnchorNames(std::vector<std::string>* names) const
{
    // Null is allowed when only the count is wanted. Otherwise the names follow the order of the
    // definitions, so positions match.
    if (names)
    {
        names->clear();
        for (int i = 0; i < anchor_defs.GetCount(); ++i)
        {
            const sAnchorDef& a = *anchor_defs.GetAt(i);
            names->emplace_back(a.name, strnlen(a.name, sizeof a.name));
        }
    }
    return anchor_defs.GetCount();
}

const CAnchors::sVesselWrap* CAnchors::FindWinchOfAnchor(int anchorId) const
{
    sAnchorDef* a = anchor_defs.FindById(anchorId);
    // Node 0 means no winch. Without this test such an anchor would match a winch whose node
    // UpdateFromDefinitions has set to 0.
    if (!a || WinchNodeId(*a) == 0)
        return nullptr;
    for (const sVesselWrap& w : winches)
        if (w.node_id == WinchNodeId(*a))
            return &w;
    return nullptr;
}

std::string CAnchors::GetStateName(int state)
{
    switch (state)
    {
    case 0: return "Free";
    case 1: return "Transit";
    case 2: return "Dropped";
    default: return "Unknown";
    }
}

// --- CAnchors: states and assignments ---------------------------------------------

void CAnchors::RackAnchor(int id)
{
    // An unknown id does nothing. Here and in the four methods below the colour is set along with
    // the flags, because it is stored in the anchor and does not follow the state by itself.
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorRacked(a->flags);
        SetColorIndex(*a, s52StateRacked);
    }
}

void CAnchors::PickUpAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorInTransit(a->flags);
        SetColorIndex(*a, s52StateTransit);
    }
}

void CAnchors::DropAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorDropped(a->flags);
        SetColorIndex(*a, s52StateDropped);
    }
}

void CAnchors::DeployAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorDeployed(a->flags);
        // There is no colour for deployed; it shares the one for dropped.
        SetColorIndex(*a, s52StateDropped);
    }
}

void CAnchors::HookUpAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorHooked(a->flags);
        // The transit colour until the next validation.
        SetColorIndex(*a, s52StateTransit);
    }
}

void CAnchors::AssignTug(sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node)
{
    TugObjectId(anchor) = object;
    TugComputationId(anchor) = computation;
    TugNodeId(anchor) = node;
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& other = *anchor_defs.GetAt(i);
        // The argument may be a copy, so the list's own entry is found by id and flagged here; the
        // tug ids are written only to the argument.
        if (other.anchorId == anchor.anchorId)
        {
            other.flags |= TUG_ASSIGNED;
        }
        else if (TugObjectId(other) == object)
        {
            // A tug serves one anchor at a time, so others with the same tug object lose the
            // assignment. Their tug ids stay; only the flag tells that the tug is gone.
            other.flags &= ~TUG_ASSIGNED;
            // An anchor in transit cannot stay so without the tug that carries it, and goes back
            // to racked.
            if (other.flags & IN_TRANSIT)
                SetAnchorRacked(other.flags);
        }
    }
    // Covers an argument that is not the list's entry itself.
    anchor.flags |= TUG_ASSIGNED;
}

void CAnchors::UnassignTug(sAnchorDef& anchor)
{
    anchor.flags &= ~TUG_ASSIGNED;
    TugObjectId(anchor) = TugComputationId(anchor) = TugNodeId(anchor) = kNoTug;
    // An anchor in transit falls back to racked; in any other state the anchor keeps its state and
    // loses DEPLOYED, which describes work by a tug.
    if (anchor.flags & IN_TRANSIT)
        SetAnchorRacked(anchor.flags);
    else
        anchor.flags &= ~DEPLOYED;
}

bool CAnchors::ConfirmTugReassignment(const sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node)
{
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& other = *anchor_defs.GetAt(i);
        // Asks only if another anchor is in transit with exactly this object, computation and
        // node. Object 0 stands for no tug and raises no question.
        if (other.anchorId == anchor.anchorId || TugObjectId(other) == 0 || TugObjectId(other) != object ||
            TugComputationId(other) != computation || TugNodeId(other) != node || !(other.flags & IN_TRANSIT))
            continue;
        char text[256];
        std::snprintf(text, sizeof text,
                      "This tug is already assigned to anchor %s\nAre you sure to re-assign the tug to the selected "
                      "anchor",
                      std::string(other.name, strnlen(other.name, sizeof other.name)).c_str());
        // The second button, No, is the default, and the first matching anchor settles the answer.
        return MessageBox(text, "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDNO;
    }
    return true;
}

void CAnchors::SetOperationType(int32_t type)
{
    OperationType = type;
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        int32_t& f = anchor_defs.GetAt(i)->flags;
        // Type 0 clears both bits, 1 sets only TUG_OPERATION, and 2 sets both, so a hook-up
        // operation is also a tug operation.
        f = type != 0 ? f | TUG_OPERATION : f & ~TUG_OPERATION;
        f = type == 2 ? f | HOOKUP_OPERATION : f & ~HOOKUP_OPERATION;
    }
}

void CAnchors::AssignTugById(int anchorId, int32_t object, int32_t computation, int32_t node)
{
    if (sAnchorDef* a = anchor_defs.FindById(anchorId))
        AssignTug(*a, object, computation, node);
}

void CAnchors::UnassignTugById(int anchorId)
{
    if (sAnchorDef* a = anchor_defs.FindById(anchorId))
        UnassignTug(*a);
}

void CAnchors::PurgeAnchorDefs()
{
    // Runs backwards, because removing an entry moves the later ones down and a forward loop would
    // skip the next one.
    for (int i = anchor_defs.GetCount() - 1; i >= 0; --i)
    {
        sAnchorDef& a = *anchor_defs.GetAt(i);
        if (Trimmed(a.name, sizeof a.name).empty() || a.anchorId < kMinAnchorId || a.anchorId > kMaxAnchorId)
        {
            anchor_defs.RemoveAt(i);
            continue;
        }
        // Uninitialised locations of old records; NaN counts as one of them.
        const auto wild = [](double v) { return !(std::fabs(v) <= 1e20); };
        // A location is reset as a pair: one wild coordinate discards both, as half a position is
        // of no use.
        if (wild(DropEasting(a)) || wild(DropNorthing(a)))
            SetDropLocation(a, 0.0, 0.0);
        if (wild(PlannedEasting(a)) || wild(PlannedNorthing(a)))
            SetPlannedLocation(a, 0.0, 0.0);
    }
}

void CAnchors::BuildWinchesAndTugs(const CObjDefList& objects, const CAdjDefList& computations,
                                   const CNodeDefList& nodes)
{
    // Works only while there is no winch list, so the call at the start of each
    // UpdateFromDefinitions leaves an existing one alone.
    if (anchor_defs.GetCount() == 0 || !winches.empty())
        return;
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& a = *anchor_defs.GetAt(i);
        // The first anchor that has a state and whose rig still exists in its computation names
        // the rig. If none qualifies, the rig keeps its ids and the next loop compares against
        // those.
        if ((IsRacked(a) || IsInTransit(a) || IsDropped(a)) && objects.FindById(RigObjectId(a)) &&
            References(computations, nodes, RigComputationId(a), RigObjectId(a)))
        {
            Rig.object_id = RigObjectId(a);
            Rig.computation_id = RigComputationId(a);
            break;
        }
    }
    std::vector<int32_t> seenWinches, seenTugs;
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& a = *anchor_defs.GetAt(i);
        // Anchors of another rig or computation contribute neither a winch nor a tug.
        if (RigObjectId(a) != Rig.object_id || RigComputationId(a) != Rig.computation_id)
            continue;
        // Several anchors on one winch node give one winch: nodes 5, 7, 5 yield two entries, in
        // that order.
        if (std::find(seenWinches.begin(), seenWinches.end(), WinchNodeId(a)) == seenWinches.end())
        {
            seenWinches.push_back(WinchNodeId(a));
            winches.push_back(Vessel(Rig.object_id, Rig.computation_id, WinchNodeId(a)));
        }
        // Duplicates are judged by the object alone, so the first anchor's computation and node
        // stand for the tug.
        if (std::find(seenTugs.begin(), seenTugs.end(), TugObjectId(a)) == seenTugs.end())
        {
            seenTugs.push_back(TugObjectId(a));
            tugs.push_back(Vessel(TugObjectId(a), TugComputationId(a), TugNodeId(a)));
        }
    }
    SetOperationType(tugs.empty() ? 0 : 1);
}

void CAnchors::UpdateFromDefinitions(const CObjDefList& objects, const CAdjDefList& computations,
                                     const CNodeDefList& nodes)
{
    // The steps build on each other: the rig is settled first, then the winches that depend on it,
    // then the tugs, and last the anchors, which are checked against all three.
    BuildWinchesAndTugs(objects, computations, nodes);
    // With a single object there is none left to act as a tug.
    if (objects.GetCount() == 1)
        SetOperationType(0);

    const sObjDef* rig = objects.FindById(Rig.object_id);
    // The rig's node is taken from the object each time, whatever was stored.
    Rig.node_id = rig ? rig->referenceNode : 0;
    // A missing rig clears all three ids; a computation that no longer involves the rig clears
    // computation and node. Computation -1 is exempt from this check.
    if (!rig)
        Rig.object_id = Rig.computation_id = Rig.node_id = 0;
    else if (Rig.computation_id != -1 && !References(computations, nodes, Rig.computation_id, Rig.object_id))
        Rig.computation_id = Rig.node_id = 0;

    for (sVesselWrap& w : winches)
    {
        w.object_id = Rig.object_id;
        w.computation_id = Rig.computation_id;
        // A node that is gone or belongs to another object is set to 0, but the winch keeps its
        // place in the list.
        if (!NodeOfObject(nodes, w.node_id, Rig.object_id))
            w.node_id = 0;
    }

    // One object is the rig, so four objects allow three tugs. The max keeps an empty object list
    // from turning -1 into a huge size.
    const size_t maxTugs = size_t(std::max(objects.GetCount() - 1, 0));
    if (tugs.size() > maxTugs)
        tugs.resize(maxTugs);
    for (sVesselWrap& t : tugs)
    {
        if (!objects.FindById(t.object_id))
            t.object_id = t.computation_id = t.node_id = 0;
        else if (t.computation_id != -1 && !References(computations, nodes, t.computation_id, t.object_id))
            t.computation_id = t.node_id = 0;
        // Applies to all tugs, including those with computation -1 that skipped the check above.
        if (!NodeOfObject(nodes, t.node_id, t.object_id))
            t.node_id = 0;
    }

    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& a = *anchor_defs.GetAt(i);
        RigObjectId(a) = Rig.object_id;
        RigComputationId(a) = Rig.computation_id;
        // An anchor may only refer to a winch in the list; a node cleared above therefore detaches
        // its anchors too.
        if (std::none_of(winches.begin(), winches.end(),
                         [&](const sVesselWrap& w) { return w.node_id == WinchNodeId(a); }))
            WinchNodeId(a) = 0;
        if (OperationType != 0)
        {
            // Matched by object only; the computation and node are then refreshed from the list
            // entry, which was checked above.
            const auto tug = std::find_if(tugs.begin(), tugs.end(),
                                          [&](const sVesselWrap& t) { return t.object_id == TugObjectId(a); });
            if (tug != tugs.end())
            {
                TugComputationId(a) = tug->computation_id;
                TugNodeId(a) = tug->node_id;
            }
            else
            {
                TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
            }
        }
        a.flags = OperationType != 0 ? a.flags | TUG_OPERATION : a.flags & ~TUG_OPERATION;
        a.flags = OperationType == 2 ? a.flags | HOOKUP_OPERATION : a.flags & ~HOOKUP_OPERATION;
        // AssignTug takes the tug from other anchors, so if two anchors claim one tug, the first
        // in the list keeps it: handling it clears the flag of the second before its turn comes.
        if (Has(a.flags, TUG_ASSIGNED))
        {
            // A tug of no object (-9) is no tug.
            if (OperationType != 0 && TugNodeId(a) != 0 && TugObjectId(a) > 0)
                AssignTug(a, TugObjectId(a), TugComputationId(a), TugNodeId(a));
            else
                UnassignTug(a);
        }
        // Outside a hook-up operation an anchor without a winch has no state, whatever its flags
        // said; this makes it free and drops the assignment too.
        if (OperationType != 2 && WinchNodeId(a) == 0)
            ResetAnchorState(a.flags);
        // The reverse rule: a free anchor holds no winch.
        if (!IsRacked(a) && !IsInTransit(a) && !IsDropped(a))
            WinchNodeId(a) = 0;
        // In an operation with tugs, transit needs an assigned tug. Without one the anchor goes
        // back to its winch if it has one, and otherwise becomes free.
        if (OperationType != 0 && IsInTransit(a) && !Has(a.flags, TUG_ASSIGNED))
        {
            if (WinchNodeId(a) > 0)
                SetAnchorRacked(a.flags);
            else
                ResetAnchorState(a.flags);
        }
        // In a hook-up operation a drop location overrules the states set above. A zero in either
        // coordinate counts as no location.
        if (OperationType == 2 && DropEasting(a) != 0.0 && DropNorthing(a) != 0.0)
            SetAnchorDropped(a.flags);
        // Comes last so that it reflects the final flags; it also replaces the transit colour that
        // HookUpAnchor leaves behind.
        SetColorIndex(a, IsRacked(a)      ? s52StateRacked
                         : IsInTransit(a) ? s52StateTransit
                         : IsDropped(a)   ? s52StateDropped
                                          : s52StateFree);
    }
}
