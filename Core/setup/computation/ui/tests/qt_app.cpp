// One offscreen application for every test of this binary.
#include "platform/suite/qt/QtTestApplication.h"

RUX_QT_TEST_APPLICATION("rux_setup_computation_ui_tests");
