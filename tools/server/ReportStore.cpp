/*
 * Keeps uploaded reports as folders on disk and the running count and size that the quota is
 * checked against. open rebuilds both figures from the disk, so it has to come before store. store
 * reserves room under the lock, writes without holding it, so that several reports can be written
 * at once, and gives the room back if the writing fails.
 */
#include "ReportStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

// An id starts with the time's digits, so no stored report's folder can carry this prefix and be
// removed by open as a leftover.
constexpr const char* kIncoming = ".incoming-";

// The time in seconds, then 64 random bits: unique across runs without a counter on disk.
std::string newId() {
    static std::mutex mutex;
    static std::mt19937_64 random{(uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()};
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The generator is shared and changes with each draw, so threads take turns. At time
    // 1700000000 the id is "1700000000-" and 16 hex digits, 27 characters.
    std::lock_guard lock(mutex);
    char text[48];
    std::snprintf(text, sizeof text, "%lld-%016llx", static_cast<long long>(seconds),
                  static_cast<unsigned long long>(random()));
    return text;
}

// Flushes a folder's own entries: syncing a file does not by itself make its name last through a
// power cut.
bool syncPath(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeNewFile(const fs::path& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // write may take only part of the data or be interrupted by a signal, so the loop goes on from
    // done until everything is out.
    for (size_t done = 0; ok && done < content.size();) {
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) done += size_t(wrote);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is given back even when ok is already false.
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool ReportStore::open(const std::string& path, size_t reportLimit, uint64_t byteLimit, std::string& reason) {
    std::lock_guard lock(mutex);
    folder = path;
    maxReports = reportLimit;
    maxBytes = byteLimit;
    count = 0;
    total = 0;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return reason = "Cannot make the report folder: " + error.message(), false;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kIncoming, 0) == 0) {
            // Never answered: the client was told nothing was stored.
            fs::remove_all(entry.path(), error);
            continue;
        }
        if (!entry.is_directory()) continue;
        ++count;
        for (const auto& file : fs::directory_iterator(entry.path(), error))
            if (file.is_regular_file()) total += file.file_size(error);
    }
    if (error) return reason = "Cannot read the report folder: " + error.message(), false;
    return true;
}

size_t ReportStore::reports() const {
    std::lock_guard lock(mutex);
    return count;
}

uint64_t ReportStore::bytes() const {
    std::lock_guard lock(mutex);
    return total;
}

uint64_t ReportStore::keptBytes(const std::vector<UploadFile>& files, size_t maxFiles) {
    uint64_t size = 0;
    for (size_t i = 0; i < std::min(files.size(), maxFiles); ++i) size += files[i].content.size();
    return size;
}

ReportStore::Result ReportStore::store(const std::vector<UploadFile>& files, size_t maxFiles, std::string& id,
                                       size_t& kept) {
    kept = std::min(files.size(), maxFiles);
    const uint64_t size = keptBytes(files, maxFiles);
    {
        std::lock_guard lock(mutex);
        // count and total include the reports still being written, so two uploads at once cannot
        // both take the last place. With maxReports 20000, a report is let in at count 19999 and
        // refused at 20000.
        if (count + 1 > maxReports || total + size > maxBytes) return Result::Full;
        ++count;
        total += size;
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        id = newId();
        if (write(id, files, kept)) return Result::Stored;
        // Only a name already taken is worth another try with a new id.
        if (errno != EEXIST) break;
    }
    std::lock_guard lock(mutex);
    --count;
    total -= size;
    return Result::Failed;
}

bool ReportStore::write(const std::string& id, const std::vector<UploadFile>& files, size_t kept) {
    const fs::path incoming = fs::path(folder) / (kIncoming + id);
    const fs::path final = fs::path(folder) / id;
    if (::mkdir(incoming.c_str(), 0755) != 0) return false;
    bool ok = true;
    for (size_t i = 0; ok && i < kept; ++i)
        ok = writeNewFile(incoming / safeFileName(i, files[i].filename), files[i].content);
    // Renamed only where no report is: an id met twice is never written over.
    ok = ok && syncPath(incoming) && ::renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) == 0;
    // The cleanup below may change errno, which store reads to choose between a retry and giving
    // up.
    const int failure = errno;
    if (ok) return syncPath(folder);
    std::error_code error;
    fs::remove_all(incoming, error);
    errno = failure;
    return false;
}
