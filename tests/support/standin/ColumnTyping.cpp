/*
 * Gives each column of a SQLite result the type SQL Server would send, and converts every value to
 * the form that type carries. typeResult parses each column's declared type and makes one pass
 * over the column's values to see whether they are integers or numbers and how long their text is.
 * A declared type is kept only when every non-null value converts to it. A column with no usable
 * declared type is typed by its values. A second pass then writes each value as a scaled integer,
 * a double, a 64-bit integer or text. valueText and scaledDecimal are shared by both passes.
 */
#include "ColumnTyping.h"

#include "platform/db/ValueText.h"

#include <QRegularExpression>

#include <limits>

namespace knit::standin {

namespace {

// A declared column type split into its base name and the one or two numbers in its parentheses;
// -1 marks a number not given.
struct Declared {
    QString name; // upper-cased base type, "" for none
    int length = -1;
    int scale = -1;
};

Declared parseDeclared(const QString& text)
{
    // Accepts a base name of letters and spaces, with an optional (n), (MAX) or (p, s). For
    // example, "decimal(10, 2)" gives DECIMAL, 10 and 2, and MAX counts as 4000. Text that does
    // not match, such as a name with digits, leaves the name empty, so the column is typed by its
    // values.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z ]+?)\s*(?:\(\s*(\d+|MAX)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    Declared d;
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return d;
    d.name = m.captured(1).toUpper();
    if (!m.captured(2).isEmpty())
        d.length = m.captured(2).compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0 ? 4000 : m.captured(2).toInt();
    if (!m.captured(3).isEmpty())
        d.scale = m.captured(3).toInt();
    return d;
}

bool isNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

int decimalPlaces(const QVariant& v)
{
    const QString text = valueText(v);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Counts the characters after the first point of the value's text: "2.25" gives 2 and "7"
    // gives 0.
    return point < 0 ? 0 : int(text.size() - point - 1);
}

bool fitsInt32(const QVariant& v)
{
    const qint64 n = v.toLongLong();
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

} // namespace

QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: return db::realDisplayText(value.toDouble());
    default: return value.toString();
    }
}

bool scaledDecimal(const QVariant& value, int scale, qint64* out)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(valueText(value));
    // A lone sign or point is no number, but ".5" passes with an empty whole part.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    // Keeps scale fraction digits, padding with zeros, and rounds on the first digit dropped. The
    // sign is applied last, so rounding goes away from zero. For example, "-12.345" at scale 2
    // gives digits "1234", the dropped 5 rounds this up to 1235, and the result is -1235.
    QString digits = m.captured(2) + m.captured(3).left(scale).leftJustified(scale, QLatin1Char('0'));
    const bool roundUp = m.captured(3).size() > scale && m.captured(3).at(scale) >= QLatin1Char('5');
    // Strips leading zeros but keeps one digit, so the 18-digit limit counts significant digits
    // only.
    digits.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    if (digits.size() > 18)
        return false;
    qint64 n = digits.toLongLong() + (roundUp ? 1 : 0);
    *out = m.captured(1) == QLatin1String("-") ? -n : n;
    return true;
}

WireResult typeResult(const StoreResult& result)
{
    WireResult wire;
    wire.rows.assign(result.rows.size(), std::vector<QVariant>(result.names.size()));
    for (size_t c = 0; c < result.names.size(); ++c) {
        const Declared d = parseDeclared(result.declaredTypes[c]);
        // Visits the column's non-null values and stops with false at the first one f refuses;
        // with no non-null value it returns true.
        const auto values = [&](auto&& f) {
            for (const auto& row : result.rows)
                if (!row[c].isNull())
                    if (!f(row[c]))
                        return false;
            return true;
        };
        bool anyValue = false, allIntegers = true, allNumbers = true;
        int places = 0;
        // Lengths start at 1, so a column of nulls or empty strings still gets a length of one.
        // The byte length uses codePage949's encoding and sizes varchar and char columns.
        qsizetype longestChars = 1, longestBytes = 1;
        values([&](const QVariant& v) {
            anyValue = true;
            allIntegers = allIntegers && v.typeId() == QMetaType::LongLong;
            allNumbers = allNumbers && isNumber(v);
            places = std::max(places, decimalPlaces(v));
            const QString text = valueText(v);
            longestChars = std::max(longestChars, text.size());
            longestBytes = std::max(longestBytes, codePage949(text).size());
            return true;
        });

        WireColumn column;
        column.name = result.names[c];
        const QString& t = d.name;
        const auto convertible = [&](auto&& check) { return values(check); };
        const auto numeric = [](const QVariant& v) {
            qint64 ignored;
            return scaledDecimal(v, 0, &ignored);
        };
        // An expression column holding integers, or nothing but NULL, becomes int unless a value
        // leaves the 32-bit range. One holding other numbers becomes decimal(38, s), with s the
        // most places seen, capped at 10. Mixed or text values keep the column's default type.
        if (t.isEmpty()) {
            if (!anyValue || allIntegers)
                column.type = values(fitsInt32) ? WireType::Int : WireType::BigInt;
            else if (allNumbers) {
                column.type = WireType::Decimal;
                column.precision = 38;
                column.scale = std::min(places, 10);
            }
        } else if (t == QLatin1String("VARCHAR")) {
            column.type = WireType::VarChar;
            // The declared length grows to the longest value in bytes, so no value sent is longer
            // than its column says.
            column.length = std::max<int>(d.length, int(longestBytes));
        } else if (t == QLatin1String("CHAR")) {
            column.type = WireType::Char;
            column.length = std::max<int>(d.length < 0 ? 1 : d.length, int(longestBytes));
        } else if ((t == QLatin1String("INT") || t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT")
                    || t == QLatin1String("TINYINT") || t == QLatin1String("BIGINT"))
                   && convertible([](const QVariant& v) { return v.typeId() == QMetaType::LongLong; })) {
            column.type = t == QLatin1String("BIGINT") || !values(fitsInt32) ? WireType::BigInt : WireType::Int;
        } else if ((t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC")) && convertible(numeric)) {
            column.type = WireType::Decimal;
            // NUMERIC with values 1.5 and 2.25 declares no precision, so it becomes decimal(18,
            // 2); NUMERIC(10) without a scale becomes decimal(10, 0).
            column.precision = d.length > 0 ? std::min(d.length, 38) : 18;
            column.scale = d.scale >= 0 ? d.scale : (d.length > 0 ? 0 : std::min(places, 10));
        } else if ((t == QLatin1String("MONEY") || t == QLatin1String("SMALLMONEY")) && convertible(numeric)) {
            column.type = WireType::Money;
        } else if ((t == QLatin1String("FLOAT") || t == QLatin1String("REAL") || t == QLatin1String("DOUBLE"))
                   && convertible(isNumber)) {
            column.type = WireType::Float;
        } else if ((t == QLatin1String("DATETIME") || t == QLatin1String("SMALLDATETIME") || t == QLatin1String("DATE"))
                   && convertible([](const QVariant& v) {
                          qint32 days, minutes;
                          quint32 ticks;
                          return dateTimeParts(v.toString(), &days, &ticks, &minutes);
                      })) {
            column.type = t == QLatin1String("SMALLDATETIME") ? WireType::SmallDateTime : WireType::DateTime;
        } else if (t == QLatin1String("BIT") && convertible(isNumber)) {
            column.type = WireType::Bit;
        }
        // Nvarchar lengths count characters, not code-page bytes: they are the declared length or
        // the longest value, whichever is larger.
        if (column.type == WireType::NVarChar)
            column.length = std::max<int>(d.length, int(longestChars));

        for (size_t r = 0; r < result.rows.size(); ++r) {
            const QVariant& v = result.rows[r][c];
            QVariant& out = wire.rows[r][c];
            if (v.isNull())
                continue;
            qint64 n = 0;
            switch (column.type) {
            // Decimal and money values go out as scaled integers, money always at four places, so
            // 3.5 becomes 35000. Dates and text go out as their text.
            case WireType::Decimal: scaledDecimal(v, column.scale, &n); out = n; break;
            case WireType::Money: scaledDecimal(v, 4, &n); out = n; break;
            case WireType::Float: out = v.toDouble(); break;
            case WireType::Int:
            case WireType::BigInt:
            case WireType::Bit: out = v.toLongLong(); break;
            default: out = valueText(v); break;
            }
        }
        wire.columns.push_back(column);
    }
    return wire;
}

} // namespace knit::standin
