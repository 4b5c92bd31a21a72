#pragma once
// Fire definitions: per event template of an event output, whether and when
// the controller fires the event itself (a fix at a chosen system or node, or
// a dredging state reported by a chosen observation). They live beside the
// event output's templates and classes, are kept in the session's settings
// between runs and travel to the event output modules as archive bytes.
// The same settings hold the session's four general eventing values, which
// reach the modules as one fixed record.
#include <cstdint>
#include <vector>

#include "libraries/drivers/EventDefinition.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"

class CObsDefList;
class ISettingsProvider;

namespace Rux::Event
{

// Fire conditions.
enum : int32_t
{
    FireByDriver = 1000, // the driver fires its events itself
    FireDredgerDumping = 1001,
    FireDredgerDredging = 1002,
    FireMaterialPlacedByGrab = 1003,
    FireOnFix = 1005,
};

class CFireDef
{
public:
    CFireDef() = default;
    CFireDef(int32_t fireType, int32_t eventId) : FireType(fireType), EventID(eventId) {}
    virtual ~CFireDef() = default;
    CFireDef(const CFireDef&) = default;
    CFireDef& operator=(const CFireDef&) = default;
    bool operator==(const CFireDef&) const = default;

    // Back to an enabled definition without target or template; the
    // condition stays.
    virtual void Reset();
    // 2: the target is TargetObservationId (dredging conditions); 1: TargetId.
    int GetTargetKind() const;
    void Serialize(CArchive& ar);

    bool Enabled = true;
    int32_t FireType = FireOnFix;
    int32_t EventID = 0;
    int32_t TargetId = 0;
    int32_t TargetObservationId = 0;
    CString Text;
};

class CFireDefCollection
{
public:
    CFireDefCollection() = default;
    virtual ~CFireDefCollection() = default;
    CFireDefCollection(const CFireDefCollection&) = default;
    CFireDefCollection& operator=(const CFireDefCollection&) = default;
    bool operator==(const CFireDefCollection&) const = default;

    CFireDef* FindByTemplate(int32_t eventId);
    const CFireDef* FindByTemplate(int32_t eventId) const;
    // Every definition enabled and fired by the driver.
    void SetAllDriverFired();
    void Serialize(CArchive& ar);

    int32_t ObservationId = 0;
    std::vector<CFireDef> FireDefs;
};

// Makes the fire definitions match the templates: a template without one
// gets a disabled fix-fired definition with the given target; a definition
// whose template is gone is dropped. A driver that fires its events itself
// then has every definition set so.
void SyncEventFireDefinitions(const TemplateCollection& templates, CFireDefCollection& fireDefs,
                              int32_t defaultTargetId, bool driverFiresItself);

// The observations a fire definition can take as its target: for a
// dredging condition every observation definition of type 76, in list
// order; none for the other conditions. The out list is emptied first.
void ListTargetObservations(CObsDefList& out, const CObsDefList& observations, const CFireDef& fireDef);

// The session's general eventing values as the event output modules read
// them (block 1 of the eventing buffer). Texts are Windows-1252, zero-filled,
// at most 259 characters.
struct sEventingSettings
{
    char database[260];
    int32_t loggingMode; // 0 enabled when recording, 1 enabled, 2 disabled
    uint16_t changeCounter;
    char formatSpecifier[260];
    int32_t flag; // bit 1: UTC for the file name's time specifiers
    uint8_t reserved[12];
};
static_assert(sizeof(sEventingSettings) == 544);
static_assert(offsetof(sEventingSettings, loggingMode) == 260);
static_assert(offsetof(sEventingSettings, changeCounter) == 264);
static_assert(offsetof(sEventingSettings, formatSpecifier) == 266);
static_assert(offsetof(sEventingSettings, flag) == 528);

inline constexpr const char* kDefaultEventFormatSpecifier = "%Y%m%d_#P_#V_#U_#M.evtdb";

// A record with the defaults of missing settings.
sEventingSettings DefaultEventingSettings();
// The record's texts as UTF-8, and setting them (cut to 259 characters).
CString GetEventingText(const char (&field)[260]);
void SetEventingText(char (&field)[260], const CString& text);

// Keeps the eventing values and the fire definitions in the session's
// settings. The provider is not owned.
class RegistryIO
{
public:
    explicit RegistryIO(ISettingsProvider& settings) : m_settings(settings) {}
    virtual ~RegistryIO() = default;

    void Load(sEventingSettings& settings);
    void Save(const sEventingSettings& settings);

    // True when the value exists and holds a readable archive (an empty value
    // leaves the collection and counts as success). A failed read leaves the
    // collection as it was.
    bool LoadFireDefs(const CString& valueName, CFireDefCollection& collection);
    // Writes nothing for an empty collection.
    void SaveFireDefs(const CString& valueName, const CFireDefCollection& collection);

    // All event outputs: "Mark Collection Count" and one "MarkCollection - %d"
    // per output. Loading copies each stored definition over the output's
    // definition of the same template, matching outputs by observation id;
    // stored ones of unknown outputs or templates are ignored.
    void LoadMarkCollections(const std::vector<CFireDefCollection*>& outputs);
    void SaveMarkCollections(const std::vector<const CFireDefCollection*>& outputs);

private:
    ISettingsProvider& m_settings;
};

} // namespace Rux::Event
