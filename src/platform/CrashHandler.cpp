#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Everything the handler needs lies in fixed storage filled before any crash: no allocation in the handler.
char dumpPathBytes[4096];
void (*afterDumpCallback)() = nullptr;
alignas(16) char alternateStack[1 << 16];

struct SignalName {
    int number;
    const char* name;
};
const SignalName fatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};

void writeText(int fd, const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Writes value in the given base (10 or 16) without the C library's formatting.
void writeNumber(int fd, uint64_t value, unsigned base) {
    char digits[32];
    char* p = digits + sizeof digits;
    *--p = '\0';
    do {
        *--p = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    if (base == 16) writeText(fd, "0x");
    writeText(fd, p);
}

void writeDump(int fd, int signal, const siginfo_t* info) {
    const char* name = "unknown";
    for (const SignalName& entry : fatalSignals)
        if (entry.number == signal) name = entry.name;
    writeText(fd, "Signal: ");
    writeNumber(fd, static_cast<uint64_t>(signal), 10);
    writeText(fd, " (");
    writeText(fd, name);
    writeText(fd, ")\nFault address: ");
    writeNumber(fd, reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
    writeText(fd, "\nThread: ");
    writeNumber(fd, static_cast<uint64_t>(syscall(SYS_gettid)), 10);
    writeText(fd, "\nBacktrace:\n");
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    int fd = open(dumpPathBytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeDump(fd, signal, info);
        close(fd);
        if (afterDumpCallback) afterDumpCallback();
    }
    // The handler was reset to the default on entry: the signal now ends the process.
    raise(signal);
}

}  // namespace

void installCrashHandler(const std::string& dumpPath, void (*afterDump)()) {
    size_t length = dumpPath.size() < sizeof dumpPathBytes - 1 ? dumpPath.size() : sizeof dumpPathBytes - 1;
    std::memcpy(dumpPathBytes, dumpPath.data(), length);
    dumpPathBytes[length] = '\0';
    afterDumpCallback = afterDump;
    // The first backtrace loads the unwinder; doing it now keeps that loading out of the handler.
    void* frame[1];
    backtrace(frame, 1);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const SignalName& entry : fatalSignals) sigaction(entry.number, &action, nullptr);
}

}  // namespace platform
