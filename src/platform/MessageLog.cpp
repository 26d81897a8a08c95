/*
 * Implements the message service that writes each box as one tab-separated line appended to a log
 * file, and answers Yes/No boxes from a list that is used front to back. toLine and fromLine
 * convert between a Message and its line. Both use the same icon table and a matching pair of
 * escape functions, so titles and texts that contain tabs or line breaks come back unchanged.
 * defaultAnswer is not part of the line, so a parsed Message always carries its default Yes.
 */
#include "MessageLog.h"

#include <QFile>

#include <array>
#include <utility>

namespace knit {

namespace {

// The one table that both directions use. An icon not listed here is written as an empty field,
// and an unknown name is read back as MsgIcon::None.
constexpr std::array<std::pair<MsgIcon, const char*>, 5> IconNames = {{
    {MsgIcon::None, "none"},
    {MsgIcon::Information, "information"},
    {MsgIcon::Question, "question"},
    {MsgIcon::Exclamation, "exclamation"},
    {MsgIcon::Critical, "critical"},
}};

QString escaped(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        default: out += ch;
        }
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing after it to escape, so it is copied as it
        // stands.
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i].unicode()) {
        case u't': out += QLatin1Char('\t'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u'n': out += QLatin1Char('\n'); break;
        // Any other escaped character stands for itself, so a doubled backslash gives one
        // backslash, and "a\tb" gives a, TAB, b.
        default: out += text[i];
        }
    }
    return out;
}

} // namespace

QString MessageLogService::toLine(const Message& message)
{
    QString icon;
    for (const auto& [value, name] : IconNames)
        if (value == message.icon)
            icon = QString::fromLatin1(name);
    // Any buttons value other than YesNo is written as "ok".
    const QString buttons = message.buttons == MsgButtons::YesNo ? QStringLiteral("yesno") : QStringLiteral("ok");
    // The title and text are escaped before the join, so the only real tabs left in the line are
    // the three separators.
    return QStringList{escaped(message.title), icon, buttons, escaped(message.text)}.join(QLatin1Char('\t'));
}

Message MessageLogService::fromLine(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    Message m;
    // A line that does not have exactly four fields gives a default Message: empty title and text,
    // no icon and an OK button.
    if (parts.size() != 4)
        return m;
    m.title = unescaped(parts[0]);
    for (const auto& [value, name] : IconNames)
        if (parts[1] == QLatin1String(name))
            m.icon = value;
    // Any word other than "yesno" reads back as an OK box.
    m.buttons = parts[2] == QLatin1String("yesno") ? MsgButtons::YesNo : MsgButtons::Ok;
    m.text = unescaped(parts[3]);
    return m;
}

MessageLogService::MessageLogService(QString path, std::vector<MsgAnswer> answers)
    : m_path(std::move(path)), m_answers(std::move(answers))
{
    // Opening in append mode creates a missing file and leaves an existing log as it is.
    QFile file(m_path);
    (void)file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

MsgAnswer MessageLogService::show(const Message& message)
{
    QFile file(m_path);
    // A failed open only loses the line; the answer below is given anyway.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write((toLine(message) + QLatin1Char('\n')).toUtf8());
    if (message.buttons != MsgButtons::YesNo)
        return MsgAnswer::Ok;
    // With the answers {Yes, No}, the first question gets Yes, the second No, and every later one
    // No.
    return m_nextAnswer < m_answers.size() ? m_answers[m_nextAnswer++] : MsgAnswer::No;
}

std::vector<MsgAnswer> MessageLogService::answersFromText(const QString& list)
{
    std::vector<MsgAnswer> answers;
    // Empty items, such as the one in "yes,,no", are dropped, and spaces around each word are
    // ignored.
    for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        answers.push_back(word.trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ? MsgAnswer::Yes
                                                                                             : MsgAnswer::No);
    return answers;
}

} // namespace knit
