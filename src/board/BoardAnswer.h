#pragma once

// The page's data as served: JSON bytes built once per refresh on the
// database thread and handed to the thread that answers viewers, which only
// copies a pointer to them. Viewers never cause a database read.

#include <memory>
#include <mutex>
#include <string>

namespace knit::board {

struct BoardAnswer {
    std::string json;
    std::string etag;     // a strong validator of the bytes, quoted
    std::string gzip;     // the same bytes gzip-compressed (about a seventh of them)
    std::string gzipEtag; // its validator
};

// Makes an answer: the bytes, their compressed form and their validators.
std::shared_ptr<const BoardAnswer> makeAnswer(std::string json);

// Where the page's data comes from (thread-safe).
class AnswerSource {
public:
    virtual ~AnswerSource() = default;
    // The newest answer; null before the first one.
    virtual std::shared_ptr<const BoardAnswer> current() const = 0;
};

// The newest answer, published by the database thread.
class AnswerSlot final : public AnswerSource {
public:
    void publish(std::shared_ptr<const BoardAnswer> answer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = std::move(answer);
    }
    std::shared_ptr<const BoardAnswer> current() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_answer;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const BoardAnswer> m_answer;
};

} // namespace knit::board
