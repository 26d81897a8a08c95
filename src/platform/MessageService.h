#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace knit {

enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// One message box: what the operator reads and may answer.
struct Message {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The answer of a Yes/No box that Enter gives: Yes, unless a careless
    // touch must not be the one that goes ahead.
    MsgAnswer defaultAnswer = MsgAnswer::Yes;

    bool operator==(const Message&) const = default;
};

// Shows message boxes and returns the answer. Screens receive it through their
// constructor, so tests answer Yes/No and read the boxes without a display.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const Message& message) = 0;
};

// Real, modal message boxes sized for a touch screen.
class QtMessageService final : public MessageService {
public:
    explicit QtMessageService(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    MsgAnswer show(const Message& message) override;

private:
    QWidget* m_parent;
};

// The title that boxes without a title of their own carry: the program's name.
QString programTitle();

} // namespace knit
