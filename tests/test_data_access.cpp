/*
 * Checks that Statement doubles quotes inside text values, and that it turns invalid when a number
 * value is anything but a signed decimal.
 */
#include "startup/Statement.h"

#include <gtest/gtest.h>

using knit::Statement;

TEST(Statement, TextValuesAreQuotedSafely)
{
    Statement s(" WHERE ROLL_NUM = '");
    s.text("A'1; DROP TABLE MK_DAYMAKE --") << "' ";
    EXPECT_TRUE(s.isValid());
    EXPECT_EQ(s.sql(), QStringLiteral(" WHERE ROLL_NUM = 'A''1; DROP TABLE MK_DAYMAKE --' "));
}

TEST(Statement, UnquotedValuesMustBeNumbers)
{
    struct Case { const char* value; bool ok; };
    // A sign, a leading dot or a trailing dot all pass, while empty, blank, comma, exponent and
    // trailing words all fail.
    const Case cases[] = {
        {"12", true}, {"-3.5", true}, {"0.25", true}, {"+7", true}, {".5", true}, {"12.", true},
        {"", false}, {" ", false}, {"1 OR 1=1", false}, {"12,5", false}, {"abc", false}, {"1e5", false},
    };
    for (const Case& c : cases) {
        Statement s(" AND WS_SERL = ");
        s.number(QString::fromUtf8(c.value));
        EXPECT_EQ(s.isValid(), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(s.sql(), QStringLiteral(" AND WS_SERL = ") + QString::fromUtf8(c.value));
        }
    }
}
