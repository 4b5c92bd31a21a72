// The generic logger's output files, collected from the project's log-file
// templates so that the status view and the storage checks know what the
// logger writes.
#include "Core/app/ControllerDoc.h"
#include "libraries/ascii/output/Tabolu.h"

namespace Rux::App
{

void CControllerDoc::LoadLoggerOutputTemplates()
{
    m_loggerOutputTemplates.clear();
    std::vector<std::unique_ptr<CTaboluHeader>> headers;
    {
        CTaboluXml reader;
        reader.ListTemplates(kTargetLogFile, headers);
    }
    for (const auto& header : headers)
    {
        if (!(header->m_output.m_flags & CQOutput::kEnabled))
            continue;
        m_loggerOutputTemplates.push_back(header->m_output.GetOutputPath().str());
    }
}

} // namespace Rux::App
