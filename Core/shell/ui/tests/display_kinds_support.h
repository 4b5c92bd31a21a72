#pragma once
// The document's catalogue of display kinds for the tests of the display
// dialogs in the main window: every kind has a display program and an icon.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/displays/DisplayKinds.h"

#include <array>
#include <cstdint>
#include <vector>

namespace display_kinds_support
{
class AllKinds : public dm::IDisplayIconSource
{
public:
    bool GetIcon(int, const CString&, int w, int h, std::vector<uint32_t>& pixels) override
    {
        pixels.assign(size_t(w) * size_t(h), 0xFF336699u);
        return true;
    }
};

// Offers every kind in the document's catalogue.
inline void OfferEveryKind(Rux::App::CControllerDoc& doc)
{
    static AllKinds icons;
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    Rux::App::CControllerDocTestAccess::displaySets(doc).available.Build(dm::CKindImageList(16, 16), offered, "/none/",
                                                                         &icons);
}
} // namespace display_kinds_support
