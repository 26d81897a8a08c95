#pragma once

#include "platform/MessageService.h"

namespace knit {

// Passes every box on to the real message service and remembers whether one
// is open. The window uses it to tell a return from one of its own message
// boxes (which must not count as coming back from another window: that would
// reset the idle count and throw an open entry back to the home panel) from
// a real activation.
class MessageBoxGuard final : public MessageService {
public:
    explicit MessageBoxGuard(MessageService& inner) : m_inner(inner) {}

    MsgAnswer show(const Message& message) override
    {
        ++m_open;
        struct Close {
            int& open;
            ~Close() { --open; }
        } close{m_open};
        return m_inner.show(message);
    }

    bool boxOpen() const { return m_open > 0; }

private:
    MessageService& m_inner;
    int m_open = 0;
};

} // namespace knit
