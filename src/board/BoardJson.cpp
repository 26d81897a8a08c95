/*
 * Turns the board's computed figures into the single compact JSON document the page reads.
 * boardJson always writes the root with the freshness flag, the timing and the progress colours.
 * When figures exist it adds the shift, the floor totals, one object per section with its hourly
 * arrays and machine tiles, and the worker list, using the helpers above it for each piece. Every
 * kilogram passes through kg for one decimal, and every time passes through stampValue, so an
 * invalid time becomes null.
 */
#include "BoardJson.h"

#include "platform/VbColor.h"
#include "terminal/OrderPanelModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

#include <cmath>

namespace knit::board {

namespace {

// Times are held as Qt::UTC with the server's wall-clock fields, so formatting in their own spec
// writes those fields back unchanged.
const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

double kg(double value)
{
    // Rounds to one decimal, with halves going away from zero as std::round does: 250.46 becomes
    // 2504.6, rounds to 2505 and divides back to 250.5.
    return std::round(value * 10) / 10;
}

QJsonValue stampValue(const QDateTime& t)
{
    // An invalid time (a machine with no roll, or a roll with no stamp) becomes JSON null, not an
    // empty string.
    return t.isValid() ? QJsonValue(t.toString(StampFormat)) : QJsonValue();
}

// The terminal's colours of an order's progress, as the page writes them.
QString css(VbColor colour)
{
    // Resolves the colour against a default-constructed palette and writes it as a "#rrggbb" name
    // for the page's styles.
    return colour.toQColor(QPalette()).name();
}

QJsonObject colours()
{
    // These keys match the texts progressName gives, so the page can look up a tile's colour by
    // its progress value.
    return {{QStringLiteral("open"), css(ordercolors::MissingOpen)},
            {QStringLiteral("reached"), css(ordercolors::MissingDone)},
            {QStringLiteral("over"), css(ordercolors::Marked)}};
}

QString idleName(IdleState state)
{
    switch (state) {
    case IdleState::Running: return QStringLiteral("running");
    case IdleState::Amber: return QStringLiteral("amber");
    // Red shares the fallback return, so any value outside the listed cases is also written as
    // red.
    case IdleState::Red: break;
    }
    return QStringLiteral("red");
}

QString progressName(Progress progress)
{
    switch (progress) {
    case Progress::Open: return QStringLiteral("open");
    case Progress::Reached: return QStringLiteral("reached");
    case Progress::Over: return QStringLiteral("over");
    // Unknown shares the fallback return, so any unlisted value is written as unknown.
    case Progress::Unknown: break;
    }
    return QStringLiteral("unknown");
}

// Shared by the floor and every section, so both carry the same four keys with rounded kilograms.
void putTotals(QJsonObject& o, const Totals& t)
{
    o.insert(QStringLiteral("rolls"), t.rolls);
    o.insert(QStringLiteral("kg"), kg(t.kg));
    o.insert(QStringLiteral("previousRolls"), t.previousRolls);
    o.insert(QStringLiteral("previousKg"), kg(t.previousKg));
}

QJsonArray hours(const HourlyKg& h)
{
    QJsonArray a;
    // Writes one entry per slot, zero slots included, so both arrays always have ShiftHours
    // entries.
    for (double v : h)
        a.append(kg(v));
    return a;
}

QJsonObject tileJson(const MachineTile& t)
{
    QJsonObject o{{QStringLiteral("code"), t.code},
                  {QStringLiteral("name"), t.name},
                  {QStringLiteral("rolls"), t.rolls},
                  {QStringLiteral("kg"), kg(t.kg)},
                  {QStringLiteral("lastRoll"), stampValue(t.lastRoll)},
                  {QStringLiteral("idleMinutes"), t.idleMinutes},
                  {QStringLiteral("idle"), idleName(t.idle)}};
    // A tile without an order still gets the "order" key, set to null, so the page tests one key
    // instead of checking whether it exists.
    if (t.hasOrder)
        o.insert(QStringLiteral("order"), QJsonObject{{QStringLiteral("style"), t.style},
                                                      {QStringLiteral("colour"), t.colour},
                                                      {QStringLiteral("orderedKg"), kg(t.orderedKg)},
                                                      {QStringLiteral("producedKg"), kg(t.producedKg)},
                                                      {QStringLiteral("progress"), progressName(t.progress)}});
    else
        o.insert(QStringLiteral("order"), QJsonValue());
    return o;
}

} // namespace

QByteArray boardJson(const BoardFigures* figures, bool current, const PageTiming& timing)
{
    // "current" is false whenever figures are null, even if the caller passes true.
    QJsonObject root{{QStringLiteral("current"), current && figures != nullptr},
                     {QStringLiteral("refreshSeconds"), timing.refreshSeconds},
                     {QStringLiteral("rotateSeconds"), timing.rotateSeconds},
                     {QStringLiteral("colours"), colours()}};
    QJsonArray sections;
    QJsonArray workers;
    if (figures) {
        const BoardFigures& f = *figures;
        root.insert(QStringLiteral("dataTime"), stampValue(f.serverTime));
        root.insert(QStringLiteral("idleMinutes"), f.idleMinutesLimit);
        // The shift's dates use the terminal's label text (lblDateText), not the stamp layout used
        // for times.
        root.insert(QStringLiteral("shift"),
                    QJsonObject{{QStringLiteral("date"), lblDateText(f.shift.workingDate)},
                                {QStringLiteral("code"), QString(f.shift.code)},
                                {QStringLiteral("start"), stampValue(f.shiftStart)},
                                {QStringLiteral("minutesIn"), f.minutesIntoShift},
                                {QStringLiteral("previousDate"), lblDateText(f.previous.workingDate)},
                                {QStringLiteral("previousCode"), QString(f.previous.code)}});
        QJsonObject floor;
        putTotals(floor, f.floor);
        root.insert(QStringLiteral("floor"), floor);
        for (const SectionFigures& s : f.sections) {
            QJsonObject o{{QStringLiteral("code"), s.code}, {QStringLiteral("name"), s.name}};
            putTotals(o, s.totals);
            o.insert(QStringLiteral("hourly"), hours(s.hourly));
            o.insert(QStringLiteral("previousHourly"), hours(s.previousHourly));
            QJsonArray machines;
            for (const MachineTile& t : s.machines)
                machines.append(tileJson(t));
            o.insert(QStringLiteral("machines"), machines);
            sections.append(o);
        }
        for (const WorkerFigures& w : f.workers)
            workers.append(QJsonObject{{QStringLiteral("code"), w.code},
                                       {QStringLiteral("name"), w.name},
                                       {QStringLiteral("rolls"), w.rolls},
                                       {QStringLiteral("kg"), kg(w.kg)}});
    } else {
        // With no figures only dataTime is written, as null; shift, floor and idleMinutes are left
        // out.
        root.insert(QStringLiteral("dataTime"), QJsonValue());
    }
    // Inserted in both branches, so with no figures the page still gets empty arrays.
    root.insert(QStringLiteral("sections"), sections);
    root.insert(QStringLiteral("workers"), workers);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace knit::board
