#pragma once
// Numbers in exchange files are read and written in the C locale whatever
// the process locale says (a Qt program takes the user's, which may write a
// decimal comma). The scope switches this thread only.
#include <clocale>
#include <locale.h>

namespace RuxGridIO
{
class CNumericScope
{
public:
    CNumericScope() : m_c(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericScope()
    {
        if (m_c)
        {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};
} // namespace RuxGridIO
