#pragma once

// The order grid SS holds the board statement's result columns; their one
// map is ordercol in terminal/OrderRows.h. Code reads an order through
// OrderRow's named fields rather than by column.
#include "terminal/OrderRows.h"

namespace knit {
namespace sscol = ordercol;
} // namespace knit
