#pragma once
// Filling a layer of the current sounding grid from a file: an ASCII points
// file (x y z per line, coordinates taken as they are) or a layer of another
// legacy grid file. The import opens the target for writing, refuses grids
// it cannot serve with a reason the operator sees, and reports progress and
// cancel through IProgress. The grid's units are checked against the
// survey's datum set-up first: without a datum the grid cannot be placed.
#include "platform/mfc/CString.h"

struct sDatumTrafoDef;
namespace Rux
{
class IProgress;
}

namespace Rux::SessionSetup
{
// The import the operator chose (kept by the document between runs).
struct sGridImportChoice
{
    enum : int
    {
        kPoints = 0,
        kGrid = 6,
    };
    int sourceFormat = kPoints;
    CString sourceFile;
    CString targetFile;
    int sourceLayer = -1;
    int targetLayer = -1;
    int importMode = 0; // 0 merge, 1 overwrite, 2 overwrite older data
};

class CGridImport
{
public:
    // The datum set-up is the survey's, not owned; null counts as no datum.
    CGridImport(const sGridImportChoice& choice, const sDatumTrafoDef* datum, Rux::IProgress* progress)
        : m_choice(choice), m_datum(datum), m_progress(progress)
    {}
    virtual ~CGridImport() = default;

    bool Run();
    const CString& GetError() const { return m_error; }

private:
    sGridImportChoice m_choice;
    const sDatumTrafoDef* m_datum;
    Rux::IProgress* m_progress;
    CString m_error;
};
} // namespace Rux::SessionSetup
