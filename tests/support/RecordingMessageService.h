#pragma once

#include "platform/MessageService.h"

#include <functional>
#include <vector>

namespace knit {

// Records every box and answers from a queue (then with the default answer),
// so tests and the screen renderer run without anyone to answer.
class RecordingMessageService final : public MessageService {
public:
    MsgAnswer show(const Message& message) override;

    void queueAnswer(MsgAnswer answer) { m_answers.push_back(answer); }
    void setDefaultAnswer(MsgAnswer answer) { m_defaultAnswer = answer; }
    const std::vector<Message>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }
    // Runs while a box is "open", e.g. to let a test look at the screen.
    void setOnShow(std::function<void(const Message&)> f) { m_onShow = std::move(f); }

private:
    std::vector<Message> m_shown;
    std::vector<MsgAnswer> m_answers;
    MsgAnswer m_defaultAnswer = MsgAnswer::Yes;
    std::function<void(const Message&)> m_onShow;
};

} // namespace knit
