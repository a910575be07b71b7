// POSIX: bl holds the run locks itself (the run-time takes its descriptors over), so there is no
// holder process.
#include "platform/run_lease.h"

namespace bldosrt {

Lease LeaseRunLocks(const std::vector<std::string>&) { return {}; }
int ServeLease(const std::vector<std::string>&) { return 2; }
void ReleaseRunLocks(const std::vector<std::string>&) {}

}  // namespace bldosrt
