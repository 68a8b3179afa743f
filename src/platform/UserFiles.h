#pragma once
// The user's own files in the user-data folder: opening them safely, restricting their modes, putting a
// rejected one aside, and the lock that keeps a second copy of the program from using them at once.
#include <cstdio>
#include <string>

namespace platform {

// Opens path for reading when it is a regular file; a FIFO, device or folder in its place is refused
// without ever blocking. Null when it is missing, not a regular file or cannot be read.
std::FILE* openRegularFileForReading(const std::string& path);
// Whether anything (file, folder, link, FIFO) exists at path; links are not followed.
bool pathExists(const std::string& path);
// Renames path to aside, replacing an earlier file there; false when the system refuses.
bool moveFileAside(const std::string& path, const std::string& aside);
// Removes the file at path (a link in its place, never what it points to); false when nothing was removed.
bool removeUserFile(const std::string& path);
// Sets mode 0700 on a folder of the user's (a link in its place is left alone); false when it cannot.
bool restrictFolderToUser(const std::string& path);
// Whether path is a folder in which this process can create files.
bool isWritableFolder(const std::string& path);
// Why path is no folder in which this process can create files (the system's text); empty when it is one.
std::string unusableFolderReason(const std::string& path);

enum class InstanceLock {
    Taken,        // this process holds it until it ends
    HeldElsewhere,  // another process holds it
    Unavailable,  // the lock file cannot be created or locked
};
// Takes an advisory lock on the file at path (created for the user alone), kept until the process ends or
// releaseInstanceLock and never inherited by started programs.
InstanceLock lockForInstance(const std::string& path);
// Gives the lock taken by lockForInstance up; nothing when none is held. Called before the process may fork
// a child that outlives it (a fatal message box), which would otherwise hold the lock on.
void releaseInstanceLock();

}  // namespace platform
