#pragma once
// The editing wrapper around one object definition: the object takes its
// heading, attitude (pitch and roll) and heave from up to ten sources each,
// in order of preference. A source is an observation id (above 1,000,000), an
// object id (1 to 1,000,000: that linked object's heading or attitude), -1 or
// -2 (the course or bearing observation of the object's computed-attitude
// system), or 0 (empty). The entry keeps those runs consistent with the
// computations and writes them back into the object definition.
#include <array>
#include <vector>

#include "libraries/database/DefRecords.h"
#include "platform/win32/Types.h"

class CAdjustDef;
class CAdjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CObjDefList;
class CHdrList;

inline constexpr int kObjectSourceSlots = 10;

// Over ten slots: the index of a minus the index of b when both occur, else 10.
int CompareSlotOrder(const int* slots, int a, int b);

class CObjectEntry
{
public:
    explicit CObjectEntry(sObjDef* object = nullptr, BOOL withLevel = TRUE);
    CObjectEntry(const CObjectEntry&) = delete;
    CObjectEntry& operator=(const CObjectEntry&) = delete;
    // Never changes the object definition.
    virtual ~CObjectEntry();

    sObjDef* GetObject() const { return m_object; }
    void Detach();
    void Reload();
    // 0 when detached.
    int WriteBack();
    void Clear();

    void PushHeadingSource(int id) { Push(m_heading, id); }
    void PushAttitudeSource(int id) { Push(m_attitude, id); }
    void PushHeaveSource(int id) { Push(m_heave, id); }
    // Takes the id out of all three runs.
    void RemoveSource(int id);
    int FindHeadingSlot(int id) const { return FindSlot(m_heading, id); }
    int FindAttitudeSlot(int id) const { return FindSlot(m_attitude, id); }
    int FindHeaveSlot(int id) const { return FindSlot(m_heave, id); }
    const std::vector<int>& HeadingSources() const { return m_heading; }
    const std::vector<int>& AttitudeSources() const { return m_attitude; }
    const std::vector<int>& HeaveSources() const { return m_heave; }
    int GetLevel() const { return m_level; }
    // Course, bearing, pitch, spare and heave observation words.
    const std::array<int, 5>& SystemWords() const { return m_words; }

    void ValidatePriorityNode(const CNodeDefList* nodes);
    void ValidateObservationBlock(const CObsDefList* observations);
    void ValidateSquatSettings(const CObsDefList* observations);

    // How well the computation (every observation when null) positions the
    // object: 1 to 3, -1 without the lists.
    int GetPositionLevel(const CSysDefList* systems, const CObsDefList* observations, const CNodeDefList* nodes,
                         const CAdjustDef* computation) const;
    int GetMaxPositionLevel(const CAdjDefList* computations, const CSysDefList* systems,
                            const CObsDefList* observations, const CNodeDefList* nodes) const;
    int CountPositionSystems(const CAdjDefList* computations, const CSysDefList* systems,
                             const CObsDefList* observations, const CNodeDefList* nodes) const;
    int ObservationStartsOnObject(int obsId, const CObsDefList* observations, const CNodeDefList* nodes) const;
    int NodeOnObject(int nodeId, const CNodeDefList* nodes) const;

    // After observations were enabled or disabled.
    void UpdateSources(const CAdjustDef* computation, const sSysDef* system, const sObsDef* observation,
                       const CAdjDefList* computations, const CSysDefList* systems, const CObsDefList* observations,
                       const CNodeDefList* nodes, const CObjDefList* objects, const CHdrList* header, BOOL keepAll);
    // Makes the three runs agree with the computations and the object's
    // computed-attitude system.
    void Refresh(const CAdjDefList* computations, const CSysDefList* systems, const CObsDefList* observations,
                 const CNodeDefList* nodes, const CObjDefList* objects, const CHdrList* header);

private:
    void Load();
    void Push(std::vector<int>& slots, int id);
    static int FindSlot(const std::vector<int>& slots, int id);
    bool IsRigid() const;
    // Objects that hang on this one by an active observation between movable
    // nodes of the priority computation, this object at the to-node end.
    std::vector<int> LinkedCandidates(const CAdjDefList* computations, const CNodeDefList* nodes,
                                      const CObjDefList* objects) const;
    void RefreshRun(std::vector<int>& slots, int firstWord, int secondWord, int levelNeeded,
                    std::vector<int>& candidates, const CObsDefList* observations, const CNodeDefList* nodes);

    sObjDef* m_object = nullptr;
    std::vector<int> m_heading, m_attitude, m_heave;
    int m_level = 0;
    std::array<int, 5> m_words{};
};
