#pragma once
// A stand-in for the program around printing: the tools a test hands over, a
// database path and the echosounder definitions.
#include "Core/app/DocumentPrinting.h"
#include "Core/app/DocumentTools.h"
#include "libraries/database/EsDtmDefList.h"

#include <string>

namespace Rux::App
{
class CFakeDocumentPrintingHost final : public IDocumentPrintingHost
{
public:
    IDocumentTools& Tools() override { return *tools; }
    const std::string& DatabasePath() const override { return databasePath; }
    const CEsDtmDefList& Echosounders() const override { return echosounders; }

    IDocumentTools* tools = &DefaultDocumentTools();
    std::string databasePath = "survey.db";
    CEsDtmDefList echosounders;
};
} // namespace Rux::App
