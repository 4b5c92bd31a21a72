// The shell's widget tests run in one offscreen application.
#include "platform/suite/qt/QtTestApplication.h"

RUX_QT_TEST_APPLICATION("rux_shell_ui_tests");
