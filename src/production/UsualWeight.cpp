#include "UsualWeight.h"

#include "terminal/RollNumberOrder.h"

#include <QCoreApplication>

#include <QDate>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <exception>

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The value's units at a larger scale.
qint64 unitsAt(const DecimalWeight& d, int scale)
{
    return d.units * powerOfTen(scale - d.scale);
}

// A plain decimal number: sign, at most `intDigits` whole digits, a fraction
// rounded half up to at most `decimals` digits.
std::optional<DecimalWeight> plainDecimal(const QString& text, int intDigits, int decimals)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d*))?$"));
    const auto m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > intDigits)
        return std::nullopt;
    QString fraction = m.captured(3);
    bool roundUp = false;
    if (fraction.size() > decimals) {
        roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
    }
    DecimalWeight d{(whole + fraction).toLongLong() + (roundUp ? 1 : 0), static_cast<int>(fraction.size())};
    if (m.captured(1) == QLatin1String("-"))
        d.units = -d.units;
    return d;
}

// To 0.1, halves away from zero.
DecimalWeight roundedToTenths(const DecimalWeight& d)
{
    if (d.scale <= 1)
        return {unitsAt(d, 1), 1};
    const qint64 div = powerOfTen(d.scale - 1);
    qint64 q = d.units / div;
    const qint64 r = d.units % div;
    if (2 * (r < 0 ? -r : r) >= div)
        q += d.units < 0 ? -1 : 1;
    return {q, 1};
}

bool lessThan(const DecimalWeight& a, const DecimalWeight& b)
{
    return a.compare(b.units, b.scale) < 0;
}

} // namespace

std::optional<Statement> usualWeightStatement(const QString& machineCode, const QString& orderSerial,
                                              const QString& jobDate)
{
    const QDate last = QDate::fromString(jobDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!last.isValid() || machineCode.trimmed().isEmpty())
        return std::nullopt;
    const QString first = last.addDays(-(UsualWeightDays - 1)).toString(QStringLiteral("yyyy/MM/dd"));
    Statement s;
    s << " SELECT REAL_KG " << kCrLf;
    s << "   FROM MK_DAYMAKE " << kCrLf;
    s << "  WHERE MACH_CODE = '";
    s.text(machineCode.trimmed()) << "' " << kCrLf;
    s << "    AND JOB_DATE >= '";
    s.text(first) << "' AND JOB_DATE <= '";
    s.text(last.toString(QStringLiteral("yyyy/MM/dd"))) << "' " << kCrLf;
    s << "    AND ORD_SERL = ";
    s.number(orderSerial.trimmed()) << " " << kCrLf;
    s << "    AND REAL_KG IS NOT NULL " << kCrLf;
    // Newest first: by job date, then shift ('D', 'N' and 'V' run in that
    // order within a job date), then roll number as a number (its sequence
    // counts on within the job date, past 99 too). The date and shift are the
    // index's own order, so only the order's few rows of one shift are ever
    // sorted.
    s << "  ORDER BY JOB_DATE DESC, DAY_GUBUN DESC, " << rollNumberOrderBy(QStringLiteral("ROLL_NUM"), true) << " "
      << kCrLf;
    if (!s.isValid())
        return std::nullopt;
    return s;
}

std::optional<DecimalWeight> usualWeightOf(const std::vector<DecimalWeight>& newestFirst)
{
    std::vector<DecimalWeight> recent(newestFirst.begin(),
                                      newestFirst.begin()
                                          + std::min<std::ptrdiff_t>(UsualWeightRolls, std::ssize(newestFirst)));
    if (std::ssize(recent) < UsualWeightMinimumRolls)
        return std::nullopt;
    std::sort(recent.begin(), recent.end(), lessThan);
    const size_t n = recent.size();
    DecimalWeight median = recent[n / 2];
    if (n % 2 == 0) {
        // The mean of the two middle weights, exact: their sum at one more decimal, halved.
        const DecimalWeight& a = recent[n / 2 - 1];
        const DecimalWeight& b = recent[n / 2];
        const int s = std::max(a.scale, b.scale);
        median = {(unitsAt(a, s) + unitsAt(b, s)) * 5, s + 1};
    }
    const DecimalWeight usual = roundedToTenths(median);
    // A usual weight of nothing compares with nothing.
    if (usual.units <= 0)
        return std::nullopt;
    return usual;
}

std::optional<DecimalWeight> storedWeightFromText(const QString& text)
{
    // Up to 9999 kg: more is no roll, and keeps the exact comparison well
    // inside 64 bits.
    return plainDecimal(text, 4, 3);
}

std::optional<DecimalWeight> readUsualWeight(RecordAccess& db, const QString& machineCode,
                                             const QString& orderSerial, const QString& jobDate)
{
    const auto failed = [&](const QString& reason) {
        QTextStream(stderr) << "knitfloor: the usual roll weight of order " << orderSerial.trimmed()
                            << " on machine " << machineCode.trimmed() << " could not be read, the weight is not "
                            << "checked against it: " << reason << Qt::endl;
        return std::nullopt;
    };
    const std::optional<Statement> statement = usualWeightStatement(machineCode, orderSerial, jobDate);
    if (!statement)
        return failed(QStringLiteral("the order has no machine, serial number or job date to look it up by"));
    std::vector<DecimalWeight> weights;
    try {
        if (!db.OpenRecordset(*statement)) {
            const QString reason = db.lastError();
            db.CloseRecordset();
            return failed(reason);
        }
        for (; !db.IsEof() && std::ssize(weights) < UsualWeightRolls; db.MoveNext()) {
            // A weight that is no number (a hand-edited row) does not count.
            if (const std::optional<DecimalWeight> w = storedWeightFromText(db.FieldText(0)))
                weights.push_back(*w);
        }
        db.CloseRecordset();
    } catch (const std::exception& e) {
        db.CloseRecordset();
        return failed(QString::fromUtf8(e.what()));
    }
    return usualWeightOf(weights);
}

bool farFromUsual(const DecimalWeight& reading, const DecimalWeight& usual, const WeightTolerance& tolerance)
{
    if (tolerance.off())
        return false;
    // |w - u| / u > p / 100, with every figure brought to whole units:
    // |W - U| * 100 * 10^ps > U * P.
    const int s = std::max(reading.scale, usual.scale);
    const qint64 w = unitsAt(reading, s);
    const qint64 u = unitsAt(usual, s);
    const qint64 gap = w > u ? w - u : u - w;
    return gap * 100 * powerOfTen(tolerance.percent.scale) > u * tolerance.percent.units;
}

QString weightKgText(const DecimalWeight& weight)
{
    const QString text = weight.text();
    return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".0");
}

UsualWeightCaption usualWeightCaption(const DecimalWeight& usual)
{
    const QString kg = weightKgText(usual);
    return {QStringLiteral("평소 중량 %1 kg").arg(kg), QCoreApplication::translate("production", "usual %1 kg").arg(kg)};
}

} // namespace knit
