#pragma once
// XTF storage setup: how the raw sonar data of a session are stored in up to
// four XTF files at once. One CBasicSetup per possible file (its suffix, sonar
// type and the observations that feed each sensor) and a storage mode that
// says how many of them are written. The setup travels as MFC archive bytes:
// in the session's settings ("XTF Setup") and to the raw-database output
// module, which reads the same bytes, so the archive layout is fixed.
#include <cstdint>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"

class ISettingsProvider;

namespace Rux::Xtf
{

class CBasicSetup
{
public:
    static constexpr int32_t kVersion = 3;

    CBasicSetup() = default;
    virtual ~CBasicSetup() = default;
    CBasicSetup(const CBasicSetup&) = default;
    CBasicSetup& operator=(const CBasicSetup&) = default;
    bool operator==(const CBasicSetup&) const = default;

    void Reset();

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const CString& GetFileNameSuffix() const { return m_fileNameSuffix; }
    void SetFileNameSuffix(const CString& suffix) { m_fileNameSuffix = suffix; }

    int32_t GetSonarType() const { return m_sonarType; }
    void SetSonarType(int32_t v) { m_sonarType = v; }
    int32_t GetPositioningSystem() const { return m_positioningSystem; }
    void SetPositioningSystem(int32_t v) { m_positioningSystem = v; }
    int32_t GetGyroCompass() const { return m_gyroCompass; }
    void SetGyroCompass(int32_t v) { m_gyroCompass = v; }
    int32_t GetMotionSensor() const { return m_motionSensor; }
    void SetMotionSensor(int32_t v) { m_motionSensor = v; }
    int32_t GetAltitudeSensor() const { return m_altitudeSensor; }
    void SetAltitudeSensor(int32_t v) { m_altitudeSensor = v; }
    int32_t GetRovDepthSensor() const { return m_rovDepthSensor; }
    void SetRovDepthSensor(int32_t v) { m_rovDepthSensor = v; }
    int32_t GetSpeedLog() const { return m_speedLog; }
    void SetSpeedLog(int32_t v) { m_speedLog = v; }
    int32_t GetFishLayback() const { return m_fishLayback; }
    void SetFishLayback(int32_t v) { m_fishLayback = v; }
    int32_t GetSidescanSystem() const { return m_sidescanSystem; }
    void SetSidescanSystem(int32_t v) { m_sidescanSystem = v; }
    int32_t GetSecondarySidescanSystem() const { return m_secondarySidescanSystem; }
    void SetSecondarySidescanSystem(int32_t v) { m_secondarySidescanSystem = v; }
    int32_t GetSnippets() const { return m_snippets; }
    void SetSnippets(int32_t v) { m_snippets = v; }
    int32_t GetSecondarySnippetsHead() const { return m_secondarySnippetsHead; }
    void SetSecondarySnippetsHead(int32_t v) { m_secondarySnippetsHead = v; }
    int32_t GetMultibeamSystem() const { return m_multibeamSystem; }
    void SetMultibeamSystem(int32_t v) { m_multibeamSystem = v; }
    int32_t GetSecondaryMbeHead() const { return m_secondaryMbeHead; }
    void SetSecondaryMbeHead(int32_t v) { m_secondaryMbeHead = v; }

    const std::vector<int32_t>& GetSingleBeamEchosounders() const { return m_singleBeamEchosounders; }
    const std::vector<int32_t>& GetMultiTransducerSystems() const { return m_multiTransducerSystems; }
    void AddSingleBeamEchosounder(int32_t id) { m_singleBeamEchosounders.push_back(id); }
    void AddMultiTransducerSystem(int32_t id) { m_multiTransducerSystems.push_back(id); }
    void ClearSingleBeamEchosounders() { m_singleBeamEchosounders.clear(); }
    void ClearMultiTransducerSystems() { m_multiTransducerSystems.clear(); }
    bool IsSingleBeamEchosounder(int32_t id) const;
    bool IsMultiTransducerSystem(int32_t id) const;

    // Drops every reference to an observation id that `observationIds` (the
    // observation definitions of the open survey database) does not hold.
    void ClearMissingObservations(const std::vector<int32_t>& observationIds);

    // Version 3 is written; versions 1 to 3 are read. Another version raises
    // the archive's bad-schema error.
    void Serialize(CArchive& ar);

private:
    // The thirteen sensor fields, in the order of the archive's version 3.
    std::vector<int32_t*> SensorFields();

    bool m_enabled = true;
    CString m_fileNameSuffix;
    int32_t m_sonarType = 0;
    int32_t m_positioningSystem = 0;
    int32_t m_gyroCompass = 0;
    int32_t m_motionSensor = 0;
    int32_t m_altitudeSensor = 0;
    int32_t m_rovDepthSensor = 0;
    int32_t m_speedLog = 0;
    int32_t m_fishLayback = 0;
    int32_t m_sidescanSystem = 0;
    int32_t m_secondarySidescanSystem = 0;
    int32_t m_snippets = 0;
    int32_t m_secondarySnippetsHead = 0;
    int32_t m_multibeamSystem = 0;
    int32_t m_secondaryMbeHead = 0;
    std::vector<int32_t> m_singleBeamEchosounders;
    std::vector<int32_t> m_multiTransducerSystems;
};

class CStorageSetup
{
public:
    static constexpr int32_t kVersion = 1;
    static constexpr int kCount = 4;

    CStorageSetup() = default;
    virtual ~CStorageSetup() = default;
    CStorageSetup(const CStorageSetup&) = default;
    CStorageSetup& operator=(const CStorageSetup&) = default;
    bool operator==(const CStorageSetup&) const = default;

    void Reset() { *this = CStorageSetup(); }
    // Stores the mode (0 none, 1 one file, 2 to 4 that many files) and
    // enables, disables and names the basic setups to match it.
    void SetMode(int32_t mode);
    int32_t GetStorageMode() const { return m_storageMode; }

    int GetCount() const { return kCount; }
    CBasicSetup* GetBasicSetup(int index);
    const CBasicSetup* GetBasicSetup(int index) const;
    CString GetSuffix(int index) const;
    bool IsEnabled(int index) const;

    void ClearMissingObservations(const std::vector<int32_t>& observationIds);

    // A stored count of basic setups above four, or a negative one, is
    // refused with a bad-schema error: the writer always writes four.
    void Serialize(CArchive& ar);

private:
    int32_t m_storageMode = 0;
    CBasicSetup m_basicSetups[kCount];
};

// Keeps the setup in the session's settings as the byte-array value
// "XTF Setup". The provider is not owned.
class CRegistryIO
{
public:
    explicit CRegistryIO(ISettingsProvider& settings) : m_settings(settings) {}
    virtual ~CRegistryIO() = default;

    // Resets the setup, then rebuilds it from the stored value; false when
    // the value is missing, empty or not a valid archive.
    bool Load(CStorageSetup& setup);
    bool Save(const CStorageSetup& setup);

private:
    ISettingsProvider& m_settings;
};

inline constexpr const char* kXtfSetupValueName = "XTF Setup";

// The XTF format's sonar types offered for a basic setup, appended in order.
void GetSonarTypeList(std::vector<CString>& texts, std::vector<int32_t>& values);

} // namespace Rux::Xtf
