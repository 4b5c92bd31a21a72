#pragma once
// One priority list of an object's sources (heading, pitch-roll or height)
// in a grid: number, method, the maximum age the computations apply to an
// observation, and whether they skew it. The list lives in ten 32-bit entries
// of the object record: 0 empty, above 1000000 an observation, 1..1000000
// an object whose value is taken over, -1..-3 a method without observation.
// Storing writes the entries packed and gives every computation that uses an
// observation its age and skew, also to the observations measured with it.
#include <QObject>
#include <cstdint>
#include <vector>

#include "Core/setup/computation/PagePlan.h"

class QGridCtrl;
class QPushButton;

namespace Rux::ComputationSetup
{

enum SourceListKind
{
    kSourceHeading,
    kSourcePitchRoll,
    kSourceHeight,
};

// The observations that take the same age as an observation of a list: for
// pitch-roll and height the pitch, roll and heave of one sensor (the triple
// of consecutive ids of types 46, 47, 48 of the same system, those that
// exist), for a rotation (type 92) the first type-93 observation of its
// system. The observation itself is not listed.
std::vector<int> RelatedAgeObservations(const CObsDefList& observations, int observationId, SourceListKind kind);

class CSourcePriorityGrid : public QObject
{
    Q_OBJECT
public:
    CSourcePriorityGrid(QGridCtrl* grid, QPushButton* up, QPushButton* down, SourceListKind kind);

    void SetLists(const TreeLists* lists, const PageSettings* settings)
    {
        m_lists = lists;
        m_settings = settings;
    }
    // The distinct non-zero entries in slot order.
    void Load(const int32_t (&entries)[10]);
    const std::vector<int32_t>& List() const { return m_list; }
    // editForm: maximum ages as bare numbers (while a cell is edited).
    void Build(bool editForm);
    void Store(int32_t (&entries)[10]);
    // Swaps the selected entry with its neighbour; false when it cannot move.
    bool Move(int direction);
    int SelectedRow() const; // 0-based, -1 for none
    void SelectRow(int row);
    void UpdateButtons();
    QGridCtrl& Grid() { return *m_grid; }

private:
    QString MethodText(int32_t entry) const;

    QGridCtrl* m_grid;
    QPushButton* m_up;
    QPushButton* m_down;
    SourceListKind m_kind;
    const TreeLists* m_lists = nullptr;
    const PageSettings* m_settings = nullptr;
    std::vector<int32_t> m_list;
};

} // namespace Rux::ComputationSetup
