// The offscreen application the editor's tests run in.
#include "platform/suite/qt/QtTestApplication.h"

RUX_QT_TEST_APPLICATION("rux_wendrel_tests");
