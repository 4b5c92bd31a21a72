/*
 * Moves the barge-track settings between memory, archives, byte arrays and the registry. Serialize
 * defines the binary form; SerializeToBytes and SerializeFromBytes wrap it around a memory file,
 * while the registry pair uses named values. Both hand the nested catenary settings to their own
 * matching methods. The result buffer is live state that is not stored, and loading from an
 * archive or the registry closes it through Reset.
 */
#include "libraries/marine/Bargetrack.h"

#include "libraries/core/MemFiles.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/marine/SettingsKeys.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/ByteArray.h"
#include "platform/mfc/Exception.h"

namespace
{
class CBargetrackSchemaException : public CArchiveException
{
public:
    explicit CBargetrackSchemaException(const std::string& path) : CArchiveException(CArchiveException::badSchema, path)
    {
        m_text = "File " + path + ": (CBargetrack class)";
    }
};

// A null or empty subname gives "Bargetrack"; a subname "A" gives "Bargetrack\A".
std::string BargetrackKey(const char* subname)
{
    return subname && *subname ? std::string("Bargetrack\\") + subname : std::string("Bargetrack");
}
} // namespace

// Defined here, like the destructor, because the header only forward-declares CIpcBuffer and
// unique_ptr needs the complete type to delete it.
CBargetrack::CBargetrack() = default;

CBargetrack::~CBargetrack()
{
    Reset();
}

void CBargetrack::Reset()
{
    result_buffer.reset();
    m_resultBufferName.clear();
    version = kVersion;
    Enabled = 1;
    AdjId = NodeId = ObsId = 0;
}

void CBargetrack::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        version = kVersion;
        ar << version << Enabled << AdjId << NodeId << ObsId;
        catenary_settings.Serialize(ar);
        return;
    }
    Reset();
    ar >> version;
    // After this throw the other fields stand at their defaults, but version keeps the rejected
    // number and the result buffer is already closed.
    if (version != kVersion)
        throw CBargetrackSchemaException(ar.m_strFileName.GetString());
    ar >> Enabled >> AdjId >> NodeId >> ObsId;
    catenary_settings.Serialize(ar);
}

void CBargetrack::Copy(const CBargetrack& o)
{
    if (&o == this)
        return;
    Reset();
    version = o.version;
    Enabled = o.Enabled;
    AdjId = o.AdjId;
    NodeId = o.NodeId;
    ObsId = o.ObsId;
    catenary_settings.Copy(o.catenary_settings);
    // The buffer has a single owner, so the copy opens a second client by name. If that fails, the
    // settings are still copied and the copy has no buffer.
    if (o.result_buffer)
        AttachResultBuffer(o.m_resultBufferName);
}

bool CBargetrack::AttachResultBuffer(const std::string& name)
{
    // Cleared before name is used, so name must not refer to this object's own m_resultBufferName;
    // Copy avoids that by returning early on itself.
    result_buffer.reset();
    m_resultBufferName.clear();
    try
    {
        result_buffer = std::make_unique<CIpcBuffer>(CString(name.c_str()), 0);
        // Set only once the constructor has succeeded, so a kept name goes with an open buffer.
        m_resultBufferName = name;
        return true;
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Warning, "Barge track: result buffer %s not opened: %s", name.c_str(), e.what());
        return false;
    }
}

bool CBargetrack::LoadFromRegistry(CRUXRegistry& owner, const char* subname)
{
    Reset();
    const std::string section = owner.GetSectionName().GetString(), key = BargetrackKey(subname);
    if (!Rux::Anchor::RegistryKeyExists(section, key, owner.GetProduct(), owner.GetComponent()))
        return false;
    CRUXRegistry r(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
    r.ReadInt("Enabled", Enabled);
    r.ReadInt("AdjId", AdjId);
    r.ReadInt("NodeId", NodeId);
    r.ReadInt("ObsId", ObsId);
    catenary_settings.LoadFromRegistry(owner, "Bargetrack");
    return true;
}

void CBargetrack::SaveToRegistry(CRUXRegistry& owner, const char* subname)
{
    const std::string section = owner.GetSectionName().GetString(), key = BargetrackKey(subname);
    if (!Rux::Anchor::RegistryKeyExists(section, key, owner.GetProduct(), owner.GetComponent()) &&
        catenary_settings.touchdown_settings.method == 0)
        return;
    // Opened before the delete and committed after the catenary has been saved, so both keys
    // belong to one change.
    SettingsBatch batch(owner);
    DeleteRegistrySettings(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent());
    Rux::Anchor::NotifyKeyDeleted();
    {
        CRUXRegistry r(section.c_str(), key.c_str(), owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
        r.WriteInt("Enabled", Enabled);
        r.WriteInt("AdjId", AdjId);
        r.WriteInt("NodeId", NodeId);
        r.WriteInt("ObsId", ObsId);
    }
    catenary_settings.SaveToRegistry(owner, "Bargetrack");
    batch.Commit();
}

void CBargetrack::SerializeToBytes(CByteArray& bytes)
{
    bytes.RemoveAll();
    CByteArrayFile file(4096);
    file.Attach(&bytes);
    {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        // Closing flushes the archive's buffered bytes into the file, so it must come before
        // Detach.
        ar.Close();
    }
    file.Detach();
}

bool CBargetrack::SerializeFromBytes(const CByteArray& bytes)
{
    // Loading goes into a temporary because a failing Serialize leaves its object partly
    // overwritten.
    CBargetrack loaded;
    try
    {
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
    // Copy also takes over the engine pointer, which is null in the temporary, so this object's
    // own pointer is kept aside and put back.
    CDatumTrafo* engine = catenary_settings.datum_transformation;
    version = loaded.version;
    Enabled = loaded.Enabled;
    AdjId = loaded.AdjId;
    NodeId = loaded.NodeId;
    ObsId = loaded.ObsId;
    catenary_settings.Copy(loaded.catenary_settings);
    catenary_settings.datum_transformation = engine;
    return true;
}
