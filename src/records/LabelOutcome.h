#pragma once

#include <QString>

namespace knit {

// What became of one label: printed (and where to), or why not.
struct LabelOutcome {
    bool printed = false;
    QString output; // printer name or label file
    QString error;  // the printer's reason when not printed
};

} // namespace knit
