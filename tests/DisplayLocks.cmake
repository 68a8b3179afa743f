# Tests that show windows on the shared test display or give one of them the keyboard focus: side by side
# they would cover each other's windows or take the focus from each other, so they never run at once.
set_tests_properties(
  DesktopInputTest.AKeyReachesTheKeyArray
  DesktopInputTest.AClickBecomesTheMouseTouchPoint
  GraphicsDisplayTest.AFrameClearsWithItsBarsAndPresents
  GraphicsDisplayTest.ALostDeviceGoesThroughFrozenAndBack
  GraphicsDisplayTest.AChangeOfModeRunsTheFrozenLadderWithoutALoss
  CacheDrawTest.CachedTextDrawsTheSamePixelsAsAnUncachedOne
  OpenGLDeviceTest.WindowTakesTheClientSize
  Program.StartsOnceRunsAndClosesCleanlyOnTheCloseRequest
  Program.OpensTheGraphicsDeviceAndSizesTheWindowFromTheSettings
  PixelScreenshotTest.TgaCarriesCoverageAndTheFrameKeepsItsColours
  F9ScreenshotTest.OnePressWritesOneBmpOfTheFrame
  ConsoleDisplayTest.OpensRunsDebugAndFpsAndTheOverlayDraws
  PROPERTIES RESOURCE_LOCK test_display_windows)
