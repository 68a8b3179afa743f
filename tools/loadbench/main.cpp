// loadbench BUILD_FOLDER [RUNS]
// Two figures for the loading screen, each the best of RUNS (default 3):
//  - raw: every file the loading steps read, inflated from the archives beside the program in
//    BUILD_FOLDER, the pictures decoded to pixels and the sound effects to samples (music streams are
//    only inflated: they are decoded while they play);
//  - game: the program started on the current X display with loading at once (no delayed loading) and
//    English set, from its start to its log line at the end of loading, the engine time it logs there, and
//    the loading screen's share (from its first log line);
//  - their ratio, and the time before the loading screen.
// Needs DISPLAY; the program runs in a small window with its user data in a temporary folder.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/serialise/Stream.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/ImageCodecs.h"
#include "frontend/loading/LoaderSteps.h"
#include "platform/OggDecoder.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one raw pass read and made.
struct RawTotals {
    size_t files = 0;
    size_t bytes = 0;
    size_t pixels = 0;
    size_t samples = 0;
    double inflateSeconds = 0;
    double decodeSeconds = 0;
};

std::vector<uint8_t> readEntry(FileManager& files, const std::u16string& name, RawTotals& totals) {
    const auto start = Clock::now();
    uint32_t size = 0;
    std::unique_ptr<Stream> stream = files.open(name, &size);
    std::vector<uint8_t> bytes(size);
    if (size > 0) stream->read(bytes.data(), int32_t(size));
    totals.inflateSeconds += secondsSince(start);
    totals.files += 1;
    totals.bytes += size;
    return bytes;
}

void decodePicture(const std::u16string& name, const std::vector<uint8_t>& bytes, RawTotals& totals) {
    const auto start = Clock::now();
    DecodedImage image;
    if (name.ends_with(u".jpg"))
        decodeJPG(bytes.data(), bytes.size(), false, name, image);
    else
        decodeTGA(bytes.data(), bytes.size(), false, name, image);
    totals.decodeSeconds += secondsSince(start);
    totals.pixels += size_t(image.width) * size_t(image.height);
}

void decodeSound(const std::vector<uint8_t>& bytes, RawTotals& totals) {
    const auto start = Clock::now();
    platform::OggDecoder decoder;
    std::vector<int16_t> pcm;
    if (decoder.open(bytes)) decoder.decodeAllMono(pcm);
    totals.decodeSeconds += secondsSince(start);
    totals.samples += pcm.size();
}

// The pictures the steps read: the textures, the flags and every font page of code page 1252.
std::vector<std::u16string> pictureFiles(FileManager& files) {
    std::vector<std::u16string> names;
    for (const LoaderTexture& row : loadersteps::textures()) names.push_back(row.file);
    names.push_back(u"gfx/system/languageflags.tga");
    for (const LoaderFont& font : loadersteps::fonts())
        for (int32_t n = 1;; ++n) {
            std::u16string page = format(u"gfx/font/1252/%s-%d.tga", std::u16string(font.folder), n);
            if (!files.fileExists(page)) break;
            names.push_back(page);
        }
    return names;
}

RawTotals rawPass(const std::string& folder) {
    FileManager files;
    const std::u16string main = utf8ToWString(folder + "/Vivadevi.dat");
    for (const char16_t* suffix : {u".language.v2", u".1252", u""}) files.useWad(main + suffix);
    RawTotals totals;
    for (const std::u16string& name : pictureFiles(files)) {
        readEntry(files, name + u".preload", totals);
        decodePicture(name, readEntry(files, name, totals), totals);
    }
    for (const LoaderSound& row : loadersteps::sounds()) decodeSound(readEntry(files, row.file, totals), totals);
    for (const LoaderMusic& row : loadersteps::music()) readEntry(files, row.file, totals);
    return totals;
}

// The engine time the program logs at the end of loading, or -1 while it has not.
double loggedLoadingEnd(const std::string& logPath) {
    std::ifstream in(logPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string mark = "Global initialization complete at t=";
    const size_t at = text.find(mark);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + mark.size());
}

// The loading screen's own time: the log's millisecond steps from its first line to the end of loading.
double loggedLoadingSpan(const std::string& logPath) {
    std::ifstream in(logPath, std::ios::binary);
    std::string line;
    double milliseconds = -1;
    while (std::getline(in, line)) {
        if (milliseconds < 0) {
            if (line.find("Loader::Loader(): Loading resources...") != std::string::npos) milliseconds = 0;
            continue;
        }
        if (!line.empty() && line[0] == '+') milliseconds += std::atof(line.c_str() + 1);
        if (line.find("Global initialization complete") != std::string::npos) return milliseconds / 1000.0;
    }
    return -1;
}

struct GameRun {
    double wallSeconds = -1;
    double engineSeconds = -1;
    double loaderSeconds = -1;
};

GameRun gamePass(const std::string& folder) {
    char pattern[] = "/tmp/loadbench-XXXXXX";
    const std::string home = mkdtemp(pattern);
    const std::string user = home + "/Vantorel studios/Vivadevi/1.47/";
    fs::create_directories(user);
    std::ofstream(user + "Vivadevi.cfg", std::ios::binary)
        << "[Qel]\r\ndefaultLanguage=0\r\nbEnableDelayedLoad=No\r\n"
           "[QelGraphics]\r\nvideoModeWidth=640\r\nvideoModeHeight=384\r\nbFullScreen=No\r\n";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_DATA_HOME=" + home);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = folder + "/rimo";
    char* argv[] = {program.data(), nullptr};

    GameRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return run;
    while (secondsSince(start) < 120) {
        run.engineSeconds = loggedLoadingEnd(user + "Vivadevi.log");
        if (run.engineSeconds >= 0) {
            run.wallSeconds = secondsSince(start);
            run.loaderSeconds = loggedLoadingSpan(user + "Vivadevi.log");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fs::remove_all(home);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: loadbench BUILD_FOLDER [RUNS]\n");
        return 1;
    }
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    Qel engine;  // the file manager reads the engine's settings
    engine.hq2x = 1;

    RawTotals best;
    double bestRaw = 1e9;
    for (int i = 0; i < runs; ++i) {
        RawTotals totals = rawPass(folder);
        if (totals.inflateSeconds + totals.decodeSeconds < bestRaw) {
            bestRaw = totals.inflateSeconds + totals.decodeSeconds;
            best = totals;
        }
    }
    std::printf("raw: %zu files, %.1f MB inflated in %.3f s; %.1f Mpixels and %.1f M samples decoded in %.3f s; "
                "total %.3f s\n",
                best.files, double(best.bytes) / 1e6, best.inflateSeconds, double(best.pixels) / 1e6,
                double(best.samples) / 1e6, best.decodeSeconds, bestRaw);

    if (!std::getenv("DISPLAY")) {
        std::printf("game: skipped (no DISPLAY)\n");
        return 0;
    }
    GameRun bestGame;
    for (int i = 0; i < runs; ++i) {
        GameRun run = gamePass(folder);
        if (run.wallSeconds < 0) {
            std::printf("game: run %d did not finish loading\n", i + 1);
            return 2;
        }
        if (bestGame.wallSeconds < 0 || run.wallSeconds < bestGame.wallSeconds) bestGame = run;
    }
    std::printf("game: start to end of loading %.3f s wall clock (engine time %.3f s), of which the loading "
                "screen %.3f s\n",
                bestGame.wallSeconds, bestGame.engineSeconds, bestGame.loaderSeconds);
    std::printf("before the loading screen %.3f s; start to end of loading %.1f times the raw figure\n",
                bestGame.wallSeconds - bestGame.loaderSeconds, bestRaw > 0 ? bestGame.wallSeconds / bestRaw : 0.0);
    return 0;
}
