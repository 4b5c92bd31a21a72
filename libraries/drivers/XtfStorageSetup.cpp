/*
 * Holds the settings for XTF storage and moves them to and from the settings provider as a byte
 * array. A storage setup has a mode and a fixed array of basic setups, each with an enabled flag,
 * a file name suffix, a sonar type and the ids of the systems it uses, where 0 means none.
 * CStorageSetup::Serialize handles the mode and passes the archive on to each basic setup in turn.
 * Both Serialize methods write and read in one function, so the two halves must keep the same
 * field order.
 */
#include "libraries/drivers/XtfStorageSetup.h"

#include <algorithm>
#include <iterator>

#include "libraries/core/SettingsProvider.h"
#include "libraries/ipc/ObjectRecords.h"
#include "platform/mfc/Exception.h"

namespace Rux::Xtf
{
namespace
{
// The archive carries the class's name in the bad-schema error so that a
// reader's log says which object of the setup was not understood.
class CXtfSchemaException : public CArchiveException
{
public:
    explicit CXtfSchemaException(const char* text) : CArchiveException(CArchiveException::badSchema) { m_text = text; }
};

void WriteIds(CArchive& ar, const std::vector<int32_t>& ids)
{
    // The count goes first because ReadIds needs it to know where the list ends.
    ar << static_cast<int32_t>(ids.size());
    for (int32_t id : ids)
        ar << id;
}

// A count is bounded by the bytes the archive can still give, four per id,
// so a damaged count cannot make the reader reserve memory it will never fill.
void ReadIds(CArchive& ar, std::vector<int32_t>& ids)
{
    int32_t count = 0;
    ar >> count;
    // Without this test a negative count would skip the loop and pass for an empty list.
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ids.clear();
    // The list grows one id at a time and nothing is reserved from the count: with 20 bytes left,
    // a count of 1000 fails at the sixth read.
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        ar >> id; // a short archive raises end-of-file here
        ids.push_back(id);
    }
}

bool Holds(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

void CBasicSetup::Reset()
{
    *this = CBasicSetup();
}

// This order is also the archive order of the current version. Adding or moving a field changes
// the stored layout, so the version must rise and the present list be kept as a branch in
// CBasicSetup::Serialize. The pointers lead into this object and are valid only as long as it
// lives.
std::vector<int32_t*> CBasicSetup::SensorFields()
{
    return {&m_positioningSystem,       &m_gyroCompass, &m_motionSensor,          &m_altitudeSensor,
            &m_rovDepthSensor,          &m_speedLog,    &m_fishLayback,           &m_sidescanSystem,
            &m_secondarySidescanSystem, &m_snippets,    &m_secondarySnippetsHead, &m_multibeamSystem,
            &m_secondaryMbeHead};
}

bool CBasicSetup::IsSingleBeamEchosounder(int32_t id) const
{
    // An unset id must not match, even if the list happens to contain a 0.
    return id != 0 && Holds(m_singleBeamEchosounders, id);
}

bool CBasicSetup::IsMultiTransducerSystem(int32_t id) const
{
    return id != 0 && Holds(m_multiTransducerSystems, id);
}

// Drops references to observations that no longer exist: single fields go back to 0, list entries
// are removed and the rest keep their order. An empty id list therefore clears them all.
void CBasicSetup::ClearMissingObservations(const std::vector<int32_t>& observationIds)
{
    for (int32_t* field : SensorFields())
        if (!Holds(observationIds, *field))
            *field = 0;
    const auto missing = [&](int32_t id) { return !Holds(observationIds, id); };
    std::erase_if(m_singleBeamEchosounders, missing);
    std::erase_if(m_multiTransducerSystems, missing);
}

void CBasicSetup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kVersion << m_enabled << m_fileNameSuffix << m_sonarType;
        for (int32_t* field : SensorFields())
            ar << *field;
        WriteIds(ar, m_singleBeamEchosounders);
        WriteIds(ar, m_multiTransducerSystems);
        return;
    }
    // Resetting first gives the fields an older version lacks their default values, and leaves a
    // default setup behind when the version is refused.
    Reset();
    int32_t version = 0;
    ar >> version;
    // A newer version is refused as well, since its field list is unknown here and the reads would
    // go out of step.
    if (version < 1 || version > kVersion)
        throw CXtfSchemaException("Rux::Xtf::CBasicSetup class");
    ar >> m_enabled >> m_fileNameSuffix >> m_sonarType;
    std::vector<int32_t*> fields;
    // Later fields were placed between the older ones, so each old version needs its own list.
    // Read with the full list, the fourth id of version 1, the sidescan system, would land in the
    // altitude sensor. These two lists describe stored data and must not change.
    if (version == 1)
        fields = {&m_positioningSystem, &m_gyroCompass,     &m_motionSensor,    &m_sidescanSystem,
                  &m_snippets,          &m_multibeamSystem, &m_secondaryMbeHead};
    else if (version == 2)
        fields = {&m_positioningSystem, &m_gyroCompass,     &m_motionSensor,    &m_altitudeSensor,
                  &m_rovDepthSensor,    &m_speedLog,        &m_fishLayback,     &m_sidescanSystem,
                  &m_snippets,          &m_multibeamSystem, &m_secondaryMbeHead};
    else
        fields = SensorFields();
    for (int32_t* field : fields)
        ar >> *field;
    ReadIds(ar, m_singleBeamEchosounders);
    ReadIds(ar, m_multiTransducerSystems);
}

void CStorageSetup::SetMode(int32_t mode)
{
    m_storageMode = mode;
    // A negative mode is stored as given but switches the setups off just as 0 does.
    if (mode <= 0)
    {
        for (CBasicSetup& setup : m_basicSetups)
            setup.SetEnabled(false);
    }
    else if (mode == 1)
    {
        // With a single setup the suffix is dropped, including one entered earlier. A later change
        // to mode 2 finds it empty and fills in "XTF1".
        m_basicSetups[0].SetFileNameSuffix(CString());
        m_basicSetups[0].SetEnabled(true);
        for (int i = 1; i < kCount; ++i)
            m_basicSetups[i].SetEnabled(false);
    }
    else
    {
        for (int i = 0; i < kCount; ++i)
        {
            CBasicSetup& setup = m_basicSetups[i];
            // A suffix already present is kept; only empty ones get a name, numbered from 1, so
            // index 2 becomes "XTF3". This branch switches no setup on.
            if (!setup.GetFileNameSuffix().IsEmpty())
                continue;
            CString suffix;
            suffix.Format("XTF%d", i + 1);
            setup.SetFileNameSuffix(suffix);
            if (i >= mode)
                setup.SetEnabled(false);
        }
    }
}

// Null for an index outside the array; GetSuffix and IsEnabled build on that and answer with an
// empty string and false.
CBasicSetup* CStorageSetup::GetBasicSetup(int index)
{
    return index >= 0 && index < kCount ? &m_basicSetups[index] : nullptr;
}

const CBasicSetup* CStorageSetup::GetBasicSetup(int index) const
{
    return index >= 0 && index < kCount ? &m_basicSetups[index] : nullptr;
}

CString CStorageSetup::GetSuffix(int index) const
{
    const CBasicSetup* setup = GetBasicSetup(index);
    // In mode 0 the suffix reads as empty, though the setup itself still holds it.
    return m_storageMode != 0 && setup ? setup->GetFileNameSuffix() : CString();
}

bool CStorageSetup::IsEnabled(int index) const
{
    const CBasicSetup* setup = GetBasicSetup(index);
    return m_storageMode != 0 && setup && setup->IsEnabled();
}

void CStorageSetup::ClearMissingObservations(const std::vector<int32_t>& observationIds)
{
    for (CBasicSetup& setup : m_basicSetups)
        setup.ClearMissingObservations(observationIds);
}

void CStorageSetup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kVersion << m_storageMode << static_cast<int32_t>(kCount);
        for (CBasicSetup& setup : m_basicSetups)
            setup.Serialize(ar);
        return;
    }
    Reset();
    int32_t version = 0;
    ar >> version;
    // Unlike the basic setup, which reads older versions too, this level accepts exactly one.
    if (version != kVersion)
        throw CXtfSchemaException("Rux::Xtf::CStorageSetup class");
    int32_t mode = 0;
    int32_t count = 0;
    ar >> mode >> count;
    // The setup has room for four; a larger count is not a setup this
    // system wrote, and reading on would misplace the bytes that follow.
    if (count < 0 || count > kCount)
        throw CXtfSchemaException("Rux::Xtf::CStorageSetup class");
    m_storageMode = mode;
    // With fewer setups in the archive than the array holds, the remaining ones keep the defaults
    // from Reset. An exception from a setup leaves the loop at once, and the SetMode call below is
    // not reached.
    for (int32_t i = 0; i < count; ++i)
        m_basicSetups[i].Serialize(ar);
    // Has to come last, because each setup read above overwrites its flag and suffix. In mode 1,
    // for example, this switches the first setup on and clears its suffix, whatever was stored.
    SetMode(m_storageMode);
}

bool CRegistryIO::Load(CStorageSetup& setup)
{
    // A missing or empty stored value thus leaves the caller with a default setup along with the
    // false result.
    setup.Reset();
    CByteArray bytes;
    if (!m_settings.ReadByteArray(kXtfSetupValueName, bytes) || bytes.IsEmpty())
        return false;
    return LoadFromByteArray(setup, bytes) == 1;
}

bool CRegistryIO::Save(const CStorageSetup& setup)
{
    // Serialize is not const, since the same method also loads, so a const setup is written from a
    // copy.
    CStorageSetup copy(setup);
    CByteArray bytes;
    // Returning here leaves the value stored earlier untouched.
    if (!SaveToByteArray(bytes, copy, 1024))
        return false;
    return m_settings.WriteByteArray(kXtfSetupValueName, bytes);
}

// Appends to both vectors without clearing them, unlike CSurveyStandard::BuildStandardList; texts
// and values stay parallel only if they come in with equal length.
void GetSonarTypeList(std::vector<CString>& texts, std::vector<int32_t>& values)
{
    struct Entry
    {
        int32_t value;
        const char* text;
    };
    // The codes have gaps after 33, so a position in the list is not the code: position 34 holds
    // 38. A selection has to be translated through the values.
    static constexpr Entry kTypes[] = {
        {0, "00 - Default"},
        {1, "01 - Jamstec chirp 2-channel subbottom"},
        {2, "02 - PC31 8-channel"},
        {3, "03 - Chirp SIS-1000"},
        {4, "04 - Spectrum with 32-channel DSPLink card"},
        {5, "05 - Klein system 2000 with digital interface"},
        {6, "06 - Standard PC31 analog with special nav code"},
        {7, "07 - EG&G DF1000 digital interface"},
        {8, "08 - Reson SEABAT 900x analog/serial"},
        {9, "09 - 4-channel Klein 595, same as ANALOG_C31"},
        {10, "10 - 2-channel EGG260, same as ANALOG_C31"},
        {11, "11 - Sonatech Diver Detection System on Spectrum DSP32C"},
        {12, "12 - Odom EchoScanII multibeam (with simultaneous sidescan)"},
        {13, "13 - Elac multibeam system"},
        {14, "14 - Klein system 5000 with digital interface"},
        {15, "15 - Reson SEABAT 8101"},
        {16, "16 - Imagenex model 858"},
        {17, "17 - With 3-channel analog"},
        {18, "18 - Super-high res sidescan sonar"},
        {19, "19 - Analog input (2 channel)"},
        {20, "20 - Generic sonar using the memory-mapped file interface"},
        {21, "21 - Simrad SM200 Multibeam Echo Sounder"},
        {22, "22 - Standard multimedia audio"},
        {23, "23 - Edgetech (EG&G) ACI card for 260, through PC31 card."},
        {24, "24 - Edgetech Black Box"},
        {25, "25 - Fugro deeptow"},
        {26, "26 - C&C's Edgetech Chirp conversion program"},
        {27, "27 - Synthetic Aperture processor (memmap file)"},
        {28, "28 - Fugro's Osiris AUV Sidescan data"},
        {29, "29 - Fugro's Osiris AUV Multibeam data"},
        {30, "30 - Geoacoustics SLS"},
        {31, "31 - Simrad EM2000/EM3000"},
        {32, "32 - Klein system 3000"},
        {33, "33 - SHRSSS Chirp system"},
        {38, "38 - Edgetech 4200"},
        {46, "46 - Reson Seabat 7125"},
        {48, "48 - Konsberg SAS"},
        {49, "49 - Dorvu"},
        {50, "50 - GEOUTS"},
        {51, "51 - CMAX sidescan USB"},
        {52, "52 - SEA Swathplus"},
        {53, "53 - R2Sonic"},
    };
    // Stops the build when an entry is added or lost without this count being changed too.
    static_assert(std::size(kTypes) == 42);
    for (const Entry& e : kTypes)
    {
        texts.emplace_back(e.text);
        values.push_back(e.value);
    }
}

} // namespace Rux::Xtf
