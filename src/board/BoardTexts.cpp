/*
 * Holds the board page's fixed texts in one table of key, Korean line and English source line, and
 * turns that table into the JSON object that builtInPageFiles puts into the page. The second line
 * is translated when pageTextsJson runs, so it follows the translator installed at that moment.
 * QT_TRANSLATE_NOOP only marks the English for the translation tools.
 */
#include "BoardTexts.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace knit::board {

namespace {

// "%1" stands for a number or a time the page puts in.
const PageText Texts[] = {
    {"title", "편직 현황판", QT_TRANSLATE_NOOP("board", "Shift board")},
    {"shift.D", "주간", QT_TRANSLATE_NOOP("board", "Day")},
    {"shift.N", "야간", QT_TRANSLATE_NOOP("board", "Night")},
    {"shift.V", "심야", QT_TRANSLATE_NOOP("board", "Evening")},
    {"floor", "공장 전체", QT_TRANSLATE_NOOP("board", "Whole floor")},
    {"thisShift", "이번 근무", QT_TRANSLATE_NOOP("board", "This shift")},
    {"previousSameTime", "이전 근무 같은 시각", QT_TRANSLATE_NOOP("board", "Previous shift at this time")},
    {"previousShift", "이전 근무", QT_TRANSLATE_NOOP("board", "Previous shift")},
    {"rolls", "롤", QT_TRANSLATE_NOOP("board", "rolls")},
    {"minutesAgo", "%1분 전", QT_TRANSLATE_NOOP("board", "%1 min ago")},
    {"noRoll", "롤 없음", QT_TRANSLATE_NOOP("board", "No roll")},
    {"noOrder", "지시 없음", QT_TRANSLATE_NOOP("board", "No order")},
    {"perHour", "시간대별 생산량 (kg)", QT_TRANSLATE_NOOP("board", "Kilograms per hour")},
    {"perWorker", "작업자별 생산", QT_TRANSLATE_NOOP("board", "Production per worker")},
    {"worker", "작업자", QT_TRANSLATE_NOOP("board", "Worker")},
    {"idleAmber", "%1분 넘게 롤 없음", QT_TRANSLATE_NOOP("board", "No roll for over %1 min")},
    {"progressOpen", "지시량 미달", QT_TRANSLATE_NOOP("board", "Short of the order")},
    {"progressReached", "지시량 도달", QT_TRANSLATE_NOOP("board", "Order reached")},
    {"progressOver", "초과 생산", QT_TRANSLATE_NOOP("board", "Over-produced")},
    {"updated", "%1 기준", QT_TRANSLATE_NOOP("board", "As of %1")},
    {"noDataSince", "%1 이후 자료 없음", QT_TRANSLATE_NOOP("board", "No data since %1")},
    {"noData", "자료 없음", QT_TRANSLATE_NOOP("board", "No data yet")},
};

} // namespace

std::span<const PageText> pageTexts()
{
    // The span views the static array itself, so it stays valid for the program's whole run.
    return Texts;
}

QByteArray pageTextsJson()
{
    QJsonObject texts;
    // QJsonObject::insert replaces an existing key, so a duplicated key would keep only its last
    // entry.
    for (const PageText& t : Texts)
        texts.insert(QString::fromLatin1(t.key),
                     QJsonObject{{QStringLiteral("ko"), QString::fromUtf8(t.korean)},
                                 {QStringLiteral("second"), QCoreApplication::translate("board", t.english)}});
    // Compact output is one line without spaces; BoardSite escapes its "<" before placing it in
    // the page.
    return QJsonDocument(texts).toJson(QJsonDocument::Compact);
}

} // namespace knit::board
