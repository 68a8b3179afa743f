#pragma once
// The crash reports on disk, one folder each under crashreports/, with a quota on their number and total
// size. A report is written whole under a temporary name, flushed to the disk and then renamed to an id no
// report has had, in this run or any before; a stored report is never overwritten, truncated or deleted.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "UploadForm.h"

class ReportStore {
public:
    enum class Result { Stored, Full, Failed };

    // Opens the folder (creating it), removes what an interrupted run left half written and counts what
    // is kept; false with reason on failure.
    bool open(const std::string& folder, size_t maxReports, uint64_t maxBytes, std::string& reason);
    // Stores the first maxFiles files of a report; id and kept tell what was stored.
    Result store(const std::vector<UploadFile>& files, size_t maxFiles, std::string& id, size_t& kept);
    // The bytes store keeps of a report: those of its first maxFiles files.
    static uint64_t keptBytes(const std::vector<UploadFile>& files, size_t maxFiles);

    size_t reports() const;
    uint64_t bytes() const;

private:
    bool write(const std::string& id, const std::vector<UploadFile>& files, size_t kept);

    std::string folder;
    size_t maxReports = 0;
    uint64_t maxBytes = 0;
    mutable std::mutex mutex;
    size_t count = 0;      // reports stored or being stored
    uint64_t total = 0;    // their bytes
};
