// The document's default tools: every seam keeps the no-change answer of
// IDocumentTools.
#include "Core/app/DocumentTools.h"

namespace Rux::App
{
namespace
{
class CNoDocumentTools : public IDocumentTools
{};
} // namespace

IDocumentTools& DefaultDocumentTools()
{
    static CNoDocumentTools tools;
    return tools;
}
} // namespace Rux::App
