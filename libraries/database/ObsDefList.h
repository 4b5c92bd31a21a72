#pragma once
// The observation definitions of a survey as 240-byte `sObsDef` records
// (database and history block 40; blocks 37 and 4 of older files are read),
// with their finders, copiers and the calibration arithmetic.
#include <vector>

#include "libraries/database/DefList.h"
#include "libraries/database/DefRecords.h"
#include "platform/mfc/CString.h"

class CNodeDefList;

struct sObsDefTraits
{
    static constexpr uint32_t kBlockType = 40;
    static constexpr bool kPrepareIpc = true;
    static int Key(const sObsDef& r) { return r.id; }
    static void Init(sObsDef&) {}
    // The mark byte is transient and never leaves the process.
    static void PrepareWrite(sObsDef& r) { r.mark = 0; }
    static void AfterRead(sObsDef& r) { r.mark = 0; }
};

using CObsDefView = TDefPtrList<sObsDef>;

// The id of an observation from its type, number and system id; `running` is
// the running index the conversion supplies. A differential correction has its
// number cleared.
int ComputeObsDefId(sObsDef* obs, int running);

class CObsDefList : public TDefList<sObsDef, sObsDefTraits>
{
public:
    using TDefList::TDefList;
    CObsDefList() = default;

    int ReadBlock(CFile& file);

    // Finders (the records stay the list's).
    sObsDef* FindByAltId(int number) const;
    sObsDef* FindBySystem(int systemId, int type, int n) const;
    sObsDef* FindNthOfType(int type, int n) const;
    sObsDef* FindByKeys(int systemId, int type, int fromNode, int toNode) const;
    sObsDef* FindByTypeAndNodes(int type, int fromNode, int toNode) const;
    sObsDef* FindCompanionByKeys(int systemId, int type, int fromNode, int toNode) const;
    sObsDef* FindCompanionByTypeAndNodes(int type, int fromNode, int toNode) const;
    sObsDef* FindByNode(const int* nodeId, BOOL asFrom, BOOL asTo) const;
    sObsDef* FindCompanion(const sObsDef* obs) const;
    sObsDef* FindPartner(const sObsDef* obs) const;
    sObsDef* FindSwathObservation(int systemId, int n) const;

    // Counters.
    int CountByType(int type) const;
    int CountBySystem(int systemId) const;
    int CountByNodes(int fromNode, int toNode) const;
    int CountLabelUses(int systemId, const CString& label, const void* skip1, const void* skip2,
                       const void* skip3) const;
    void CollectSystemIds(std::vector<UINT>& ids) const;

    // Copies into the target (emptied first) and views.
    void CopyBySystem(CObsDefList* target, int systemId) const;
    void CopyByType(CObsDefList* target, int type) const;
    void CopyByCode(CObsDefList* target, const CString& code) const;
    void CopyByTypeAndObject(CObsDefList* target, const CNodeDefList* nodes, int type, int objectId) const;
    void CopyLeavingObject(CObsDefList* target, const CNodeDefList* nodes, int objectId) const;
    void CopyArrivingAtObject(CObsDefList* target, const CNodeDefList* nodes, int objectId) const;
    void ViewByNodePair(CObsDefView* target, const int* fromNode, const int* toNode) const;
    void ViewByNode(CObsDefView* target, const sNodeDef* node, BOOL asFrom, BOOL asTo) const;

    void ClearLabel(int systemId, const CString& label);

    // Calibration.
    double ApplyCalibration(double x, int obsId) const;
    double ApplyScale(double x, int obsId) const;

private:
    template <class Pred> void CopyIf(CObsDefList* target, Pred pred) const;
    template <class Pred> sObsDef* FirstIf(Pred pred) const;
};

double ApplyCalibration(double x, const sObsDef* obs);
double ApplyCalibrationTerms(double x, double correction, double scale, double quadratic);
double RemoveCalibration(double y, const sObsDef* obs);
double RemoveCalibrationTerms(double y, double correction, double scale, double quadratic);
double ApplyScale(double x, const sObsDef* obs);
double ApplyScaleFactor(double x, double scale);
double MultiplyByRatio(double x, const sObsDef* obs);
double DivideByRatio(double x, const sObsDef* obs);
