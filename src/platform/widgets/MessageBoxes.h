#pragma once

#include "platform/MessageService.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace knit {

// The box QtMessageService shows for a message, built but not yet shown
// (also for pictures of the screens).
std::unique_ptr<QMessageBox> messageBoxFor(const Message& message, QWidget* parent = nullptr);

} // namespace knit
