#pragma once

// Real faults for the tests: a disk that is full, a file system that is read-only, a directory
// that cannot be read. They are made in a mount namespace of the process's own, so nothing
// outside it sees them, and the test process itself is left as it was by running the faulty part
// in a child process.

#include <cstdint>
#include <functional>
#include <string>

namespace bldosrt::test {

// Runs `body` in a child process and gives back the text it returned. A child that ended
// otherwise (an exception, a crash) gives a text that says so.
std::string InChild(const std::function<std::string()>& body);

// Gives the calling process a mount namespace of its own, whose mounts it and its children alone
// see. False when the system refuses it (no privilege for it); the faults below need it.
bool OwnMountNamespace();

// A tmpfs of `bytes` (rounded up to whole pages) over the directory: a disk that is full once its
// files take that much. Read-only: writes and creations fail with EROFS, also for root.
void MountSmallDisk(const std::string& host_directory, std::uint64_t bytes);
void MountReadOnly(const std::string& host_directory);
// The directory as it is, files included, made read-only (a bind mount of itself).
void MakeReadOnlyInPlace(const std::string& host_directory);
void Unmount(const std::string& host_directory);
// Writes a file that takes all the space of the disk it lies on but `free_bytes`.
void FillDisk(const std::string& host_path, std::uint64_t free_bytes);

// From now on the process obeys permission bits as any user does, also when it is root (which
// otherwise reads and writes whatever they say).
void DropPermissionOverride();

// Runs `body` in a child process and kills it outright (SIGKILL) as it enters its `n`th system
// call from the start of the body (n from 1): the child leaves the file system as the calls before
// it left it. True when the body returned before that call and the child ended normally.
bool RunUntilKilledAtSystemCall(const std::function<void()>& body, int n);

// Each file and directory below the directory with its size, one per line in name order
// ("maps/", "maps/castle.map 412"); a link shows where it points.
std::string TreeWithSizes(const std::string& host_directory);

}  // namespace bldosrt::test
