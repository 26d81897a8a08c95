/*
 * Manages the single Fzmq0107 window and the code finder it uses. open creates the window on first
 * use, and the window deletes itself when closed. m_window is a QPointer, so it goes null at that
 * point and the next open builds a fresh window with its defaults.
 */
#include "QueryScreenHost.h"

#include "query/Fzmq0107.h"

namespace knit {

QueryScreenHost::QueryScreenHost(std::shared_ptr<db::DbConnection> connection, MessageService& messages,
                                 QWidget* owner, CodeFinderService* finder, std::shared_ptr<const Clock> clock)
    : QObject(owner), m_connection(std::move(connection)), m_messages(messages), m_owner(owner), m_finder(finder),
      m_clock(std::move(clock))
{
    if (!m_finder) {
        // Without a finder handed in, the host builds its own on the shared connection and message
        // service.
        m_ownFinder = std::make_unique<QtCodeFinderService>(m_connection, m_messages, owner);
        m_finder = m_ownFinder.get();
    }
}

QueryScreenHost::~QueryScreenHost()
{
    // Deleting the data of a null QPointer does nothing, so this covers both an open and a closed
    // window.
    delete m_window.data();
}

void QueryScreenHost::open()
{
    if (!m_window) {
        m_window = new Fzmq0107(m_connection, m_messages, *m_finder, m_clock, m_owner);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        if (m_ownFinder)
            m_ownFinder->setParent(m_window);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

Fzmq0107* QueryScreenHost::window() const
{
    return m_window;
}

void QueryScreenHost::unload()
{
    if (m_window)
        m_window->close();
}

} // namespace knit
