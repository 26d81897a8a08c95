#pragma once

#include "MessageService.h"

#include <exception>
#include <functional>

namespace knit {

// The standard box for an unexpected error inside a handler: exclamation
// icon, title "자료 관리", the error's own text.
Message generalErrorMessage(const QString& errorText);

// The floor terminal's box for a statement that the database rejected or a
// query that could not be opened (Korean line, blank line, English line).
Message serverErrorMessage();

// The same for the screens that speak Korean only (the order progress query):
// title "서버 오류", the Korean line alone.
Message koreanServerErrorMessage();

// Runs a handler's body and turns any exception into the standard error box,
// so nothing escapes to the event loop. Returns false when the body threw.
bool trapErrors(MessageService& messages, const std::function<void()>& body);

} // namespace knit
