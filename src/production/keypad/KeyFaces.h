#pragma once

#include "platform/widgets/Picture.h"
#include "production/KeypadLogic.h"

namespace knit::keypad {

// The face of a key, drawn in code: a key cap with the character it enters
// (the comma key shows the comma alone), "DELETE", or a left arrow for the
// back key. Letters and numbers have caps of different tints so the two
// blocks read apart at a glance.
ui::Picture keyFace(const Key& key);

} // namespace knit::keypad
