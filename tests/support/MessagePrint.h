#pragma once

#include "platform/MessageService.h"

#include <ostream>

namespace knit {

// Lets GoogleTest print a message box (as the recording double keeps it) in
// failure messages: title, text, icon and buttons.
inline void PrintTo(const Message& m, std::ostream* out)
{
    *out << "{" << m.title.toStdString() << " | " << m.text.toStdString() << " | icon " << int(m.icon)
         << " | buttons " << int(m.buttons) << "}";
}

} // namespace knit
