// Windows has no fork, no ptrace and no mount namespaces: the tests that need these faults are
// skipped there (Host().child_processes), and nothing here is ever reached.
#include "support/fault_sandbox.h"

#include <stdexcept>

namespace bldosrt::test {
namespace {

[[noreturn]] void NotOnThisSystem(const char* what) {
  throw std::logic_error(std::string(what) + " needs a POSIX system");
}

}  // namespace

std::string InChild(const std::function<std::string()>&) { NotOnThisSystem("InChild"); }
bool OwnMountNamespace() { NotOnThisSystem("OwnMountNamespace"); }
void MountSmallDisk(const std::string&, std::uint64_t) { NotOnThisSystem("MountSmallDisk"); }
void MountReadOnly(const std::string&) { NotOnThisSystem("MountReadOnly"); }
void MakeReadOnlyInPlace(const std::string&) { NotOnThisSystem("MakeReadOnlyInPlace"); }
void Unmount(const std::string&) { NotOnThisSystem("Unmount"); }
void FillDisk(const std::string&, std::uint64_t) { NotOnThisSystem("FillDisk"); }
void DropPermissionOverride() { NotOnThisSystem("DropPermissionOverride"); }
bool RunUntilKilledAtSystemCall(const std::function<void()>&, int) { NotOnThisSystem("RunUntilKilledAtSystemCall"); }
std::string TreeWithSizes(const std::string&) { NotOnThisSystem("TreeWithSizes"); }

}  // namespace bldosrt::test
