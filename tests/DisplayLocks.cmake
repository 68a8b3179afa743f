# Tests that show windows on the shared test display or give one of them the keyboard focus: side by side
# they would cover each other's windows or take the focus from each other, so each runs as an entry of its own
# (one process on one display), and they never run at once.
set(RIMO_DISPLAY_WINDOW_TESTS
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
  )
