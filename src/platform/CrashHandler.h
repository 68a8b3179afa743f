#pragma once
// The handler of fatal signals: writes the program's own crash file and lets the signal end the process.
#include <string>

namespace platform {

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack. On such a
// signal it writes dumpPath (signal, fault address, thread id, backtrace), then, only when that file was
// written, calls afterDump (when set); then the signal ends the process as it would have without the
// handler. The path is copied now; afterDump runs in signal context and must be async-signal-safe.
// Installing again replaces the path and the callback.
void installCrashHandler(const std::string& dumpPath, void (*afterDump)());

}  // namespace platform
