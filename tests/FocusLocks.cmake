# Tests that give the keyboard focus to a window of their own on the shared test display: two of them at
# once take the focus from each other, so they never run side by side.
set_tests_properties(DesktopInputTest.AKeyReachesTheKeyArray DesktopInputTest.AClickBecomesTheMouseTouchPoint
                     PROPERTIES RESOURCE_LOCK test_display_focus)
