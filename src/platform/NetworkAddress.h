#pragma once

#include <QString>

namespace knit {

// The PC's own IPv4 address: the first address of the first interface that
// is up, running and not the loopback. "" when there is none (no network).
QString localIPv4Address();

} // namespace knit
