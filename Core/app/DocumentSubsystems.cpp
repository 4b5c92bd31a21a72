// The subsystems of a document that has none wired in: every call keeps the
// template's settings.
#include "Core/app/DocumentSubsystems.h"

namespace Rux::App
{

IDocumentSubsystems& DefaultDocumentSubsystems()
{
    static IDocumentSubsystems unchanged;
    return unchanged;
}

} // namespace Rux::App
