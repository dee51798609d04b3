// Host name lookups that never keep the caller longer than it allows.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The names of the hosts behind a DNS name: every address the name resolves to, looked up in
// reverse; addresses without a reverse name are left out, each name is listed once. Empty when
// the lookups fail or do not end within `timeoutMs` (they then finish in the background).
std::vector<std::string> LookupHostNamesBehind(const std::string& name, int timeoutMs);

}  // namespace platform
