#include "StandInLocks.h"

#include <algorithm>

namespace knit::standin {

// Shared–Shared, Shared–Update and Update–Shared are compatible; Update–Update and any pair with
// Exclusive are not.
bool LockTable::compatible(LockMode a, LockMode b)
{
    if (a == LockMode::Exclusive || b == LockMode::Exclusive)
        return false;
    return !(a == LockMode::Update && b == LockMode::Update);
}

// This relies on the enum's order Shared < Update < Exclusive (0, 1, 2); reordering LockMode
// changes which requests count as already covered.
int LockTable::strength(LockMode mode) { return static_cast<int>(mode); }

bool LockTable::grantableNow(const Resource& r, Session session, LockMode mode) const
{
    for (const auto& [holder, hold] : r.holders)
        if (holder != session && !compatible(hold.mode, mode))
            return false;
    return true;
}

LockTable::Outcome LockTable::request(Session session, const QString& resource, LockMode mode, LockOwner owner)
{
    Resource& r = m_resources[resource];
    const auto held = r.holders.find(session);
    // A session holding Update that asks for Shared is granted at once. Its owner becomes the
    // longer of the two by enum order, so a Statement hold asked for again with Transaction
    // becomes Transaction.
    if (held != r.holders.end() && strength(held->second.mode) >= strength(mode)) {
        held->second.owner = std::max(held->second.owner, owner);
        return Outcome::Granted;
    }
    // First come, first served: a request never overtakes an earlier waiter,
    // except that a holder converting its lock to a stronger mode goes first
    // (as SQL Server serves conversions ahead of new requests).
    const bool converting = held != r.holders.end();
    // grantableNow skips the session's own hold, so converting Shared to Exclusive waits only on
    // the other holders.
    if ((r.queue.empty() || converting) && grantableNow(r, session, mode)) {
        if (held == r.holders.end())
            r.holders.emplace(session, Hold{mode, owner});
        else
            held->second = {std::max(mode, held->second.mode), std::max(held->second.owner, owner)};
        return Outcome::Granted;
    }
    // A conversion goes to the front of the queue because grantWaiters serves the front first.
    if (converting)
        r.queue.insert(r.queue.begin(), {session, mode, owner});
    else
        r.queue.push_back({session, mode, owner});
    // The session goes into m_waiting before the cycle check because blockersOf finds a session's
    // wait through m_waiting.
    m_waiting.insert(session, resource);
    // seen is shared across all blockers: a session already explored without reaching the
    // requester cannot reach it later either. Example: A holds r2 and waits for r1, which B holds;
    // B now asks for r2. B's blocker is A, and A's blocker is B, so B is refused.
    std::vector<Session> seen;
    for (Session blocker : blockersOf(session)) {
        if (reaches(blocker, session, seen)) {
            // The newest waiter is the victim; cancelWait also lets anyone queued behind it try
            // again.
            cancelWait(session);
            return Outcome::Deadlock;
        }
    }
    return Outcome::Waiting;
}

// The holders of the awaited resource whose locks conflict, and the earlier waiters.
std::vector<LockTable::Session> LockTable::blockersOf(Session session) const
{
    std::vector<Session> blockers;
    const auto waiting = m_waiting.constFind(session);
    if (waiting == m_waiting.constEnd())
        return blockers;
    const Resource& r = m_resources[*waiting];
    // A session that has already left the queue has no blockers.
    const auto me = std::find_if(r.queue.begin(), r.queue.end(), [&](const Wait& w) { return w.session == session; });
    if (me == r.queue.end())
        return blockers;
    for (const auto& [holder, hold] : r.holders)
        if (holder != session && !compatible(hold.mode, me->mode))
            blockers.push_back(holder);
    // Earlier waiters block even when their modes are compatible, because the FIFO queue keeps
    // this request behind them.
    for (auto it = r.queue.begin(); it != me; ++it)
        if (it->session != session)
            blockers.push_back(it->session);
    return blockers;
}

bool LockTable::reaches(Session from, Session target, std::vector<Session>& seen) const
{
    // A depth-first search over the blockers; seen keeps cycles that do not include target from
    // looping forever.
    if (from == target)
        return true;
    if (std::find(seen.begin(), seen.end(), from) != seen.end())
        return false;
    seen.push_back(from);
    for (Session next : blockersOf(from))
        if (reaches(next, target, seen))
            return true;
    return false;
}

void LockTable::cancelWait(Session session)
{
    const auto waiting = m_waiting.find(session);
    if (waiting == m_waiting.end())
        return;
    Resource& r = m_resources[*waiting];
    std::erase_if(r.queue, [&](const Wait& w) { return w.session == session; });
    m_waiting.erase(waiting);
    // grantWaiters scans every resource, not only the one this wait was on.
    grantWaiters(); // those behind it may go now
}

void LockTable::releaseUpTo(Session session, LockOwner owner)
{
    for (Resource& r : m_resources) {
        const auto held = r.holders.find(session);
        // Owners compare by enum order, so Statement frees only Statement holds, while Transaction
        // frees Statement and Transaction holds and keeps Session ones.
        if (held != r.holders.end() && held->second.owner <= owner)
            r.holders.erase(held);
    }
    grantWaiters();
}

void LockTable::releaseStatementLocks(Session session) { releaseUpTo(session, LockOwner::Statement); }

void LockTable::releaseTransactionLocks(Session session) { releaseUpTo(session, LockOwner::Transaction); }

bool LockTable::release(Session session, const QString& resource)
{
    const auto r = m_resources.find(resource);
    // An unknown resource or a lock not held returns false without a grant pass.
    if (r == m_resources.end() || r->holders.erase(session) == 0)
        return false;
    grantWaiters();
    return true;
}

void LockTable::releaseAll(Session session)
{
    const auto waiting = m_waiting.find(session);
    if (waiting != m_waiting.end()) {
        // The wait is removed directly rather than through cancelWait, so one grant pass runs
        // after the holds are also gone.
        std::erase_if(m_resources[*waiting].queue, [&](const Wait& w) { return w.session == session; });
        m_waiting.erase(waiting);
    }
    for (Resource& r : m_resources)
        r.holders.erase(session);
    grantWaiters();
}

bool LockTable::holds(Session session, const QString& resource) const
{
    const auto r = m_resources.constFind(resource);
    return r != m_resources.constEnd() && r->holders.count(session) > 0;
}

void LockTable::grantWaiters()
{
    std::vector<Session> granted;
    for (Resource& r : m_resources) {
        while (!r.queue.empty()) {
            const Wait w = r.queue.front();
            // The scan stops at the first waiter that cannot go, so a compatible request behind a
            // blocked one waits as well.
            if (!grantableNow(r, w.session, w.mode))
                break;
            r.queue.erase(r.queue.begin());
            const auto held = r.holders.find(w.session);
            if (held == r.holders.end())
                r.holders.emplace(w.session, Hold{w.mode, w.owner});
            else
                held->second = {std::max(held->second.mode, w.mode), std::max(held->second.owner, w.owner)};
            m_waiting.remove(w.session);
            granted.push_back(w.session);
        }
    }
    // The callback runs only after every queue has been scanned, so it never sees the table
    // mid-update.
    for (Session s : granted)
        m_granted(s);
}

} // namespace knit::standin
