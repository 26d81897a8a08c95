/*
 * Records each box and runs the hook, then answers: OK-only boxes get Ok without using the queue,
 * others take the oldest queued answer, else the default.
 */
#include "support/RecordingMessageService.h"

namespace knit {

MsgAnswer RecordingMessageService::show(const Message& message)
{
    m_shown.push_back(message);
    if (m_onShow)
        m_onShow(message);
    if (message.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (!m_answers.empty()) {
        const MsgAnswer a = m_answers.front();
        m_answers.erase(m_answers.begin());
        return a;
    }
    return m_defaultAnswer;
}

} // namespace knit
