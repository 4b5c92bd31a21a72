#include "platform/suite/PpsTime.h"

namespace Rux::Suite
{

void GetPpsTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    GetSystemTime(time);
    time->wMilliseconds = 0;
}

} // namespace Rux::Suite
