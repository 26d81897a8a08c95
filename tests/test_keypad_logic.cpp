/*
 * Checks the keypad's pure logic, without any widgets. Two key tables, letters and numbers, each
 * give a key's entered text, face, kind and place in a 1-based grid with spans. applyKey turns a
 * key, a target name and the target's current text into whether the key applies, the new text and
 * whether the target takes focus. inputFocus, targetControl and keyCounts then decide how the roll
 * count looks, which control a target names and whether key presses count for the panels shown.
 */
#include "production/KeypadLogic.h"

#include <gtest/gtest.h>

using namespace knit;
using namespace knit::keypad;

TEST(KeypadLogic, KeyTables)
{
    // Each key's index equals its position, so letterKey(i) and numberKey(i) pick the i-th entry.
    ASSERT_EQ(letterKeys().size(), 27u);
    ASSERT_EQ(numberKeys().size(), 14u);
    for (size_t i = 0; i < 27; ++i)
        EXPECT_EQ(letterKeys()[i].index, int(i));
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(numberKeys()[i].index, int(i));

    struct Case { Block block; int index; const char* enters; const char* face; KeyKind kind; int row, column, rowSpan, columnSpan; };
    // Letters run ten per row, so index 10 is row 2, column 1. DELETE at row 3, column 7 spans 4
    // columns to column 10. On the number block, back spans rows 1 and 2 of column 1, and the
    // comma enters ", " with a space although its face is ",".
    const Case cases[] = {
        {Block::Letters, 0, "A", "A", KeyKind::Character, 1, 1, 1, 1},
        {Block::Letters, 9, "J", "J", KeyKind::Character, 1, 10, 1, 1},
        {Block::Letters, 10, "K", "K", KeyKind::Character, 2, 1, 1, 1},
        {Block::Letters, 19, "T", "T", KeyKind::Character, 2, 10, 1, 1},
        {Block::Letters, 20, "U", "U", KeyKind::Character, 3, 1, 1, 1},
        {Block::Letters, 25, "Z", "Z", KeyKind::Character, 3, 6, 1, 1},
        {Block::Letters, 26, "", "DELETE", KeyKind::Delete, 3, 7, 1, 4},
        {Block::Numbers, 12, "", "←", KeyKind::Back, 1, 1, 2, 1},
        {Block::Numbers, 13, ", ", ",", KeyKind::Character, 3, 1, 1, 1},
        {Block::Numbers, 7, "7", "7", KeyKind::Character, 1, 2, 1, 1},
        {Block::Numbers, 9, "9", "9", KeyKind::Character, 1, 4, 1, 1},
        {Block::Numbers, 4, "4", "4", KeyKind::Character, 2, 2, 1, 1},
        {Block::Numbers, 6, "6", "6", KeyKind::Character, 2, 4, 1, 1},
        {Block::Numbers, 1, "1", "1", KeyKind::Character, 3, 2, 1, 1},
        {Block::Numbers, 3, "3", "3", KeyKind::Character, 3, 4, 1, 1},
        {Block::Numbers, 10, "-", "-", KeyKind::Character, 1, 5, 1, 1},
        {Block::Numbers, 11, ".", ".", KeyKind::Character, 2, 5, 1, 1},
        {Block::Numbers, 0, "0", "0", KeyKind::Character, 3, 5, 1, 1},
    };
    for (const Case& c : cases) {
        const Key& k = c.block == Block::Letters ? letterKey(c.index) : numberKey(c.index);
        // Names the key as block plus index, for failure messages.
        const std::string where = (c.block == Block::Letters ? "BTN_STR " : "BTN_NUM ") + std::to_string(c.index);
        EXPECT_EQ(k.block, c.block) << where;
        EXPECT_EQ(k.enters, QString::fromUtf8(c.enters)) << where;
        EXPECT_EQ(k.face, QString::fromUtf8(c.face)) << where;
        EXPECT_EQ(k.kind, c.kind) << where;
        EXPECT_EQ(k.row, c.row) << where;
        EXPECT_EQ(k.column, c.column) << where;
        EXPECT_EQ(k.rowSpan, c.rowSpan) << where;
        EXPECT_EQ(k.columnSpan, c.columnSpan) << where;
    }
    // One past either end of each table throws std::out_of_range.
    EXPECT_THROW(letterKey(27), std::out_of_range);
    EXPECT_THROW(numberKey(-1), std::out_of_range);
    EXPECT_THROW(numberKey(14), std::out_of_range);
}

TEST(KeypadLogic, EveryPlaceOfEachBlockIsCoveredOnce)
{
    struct Block_ { const std::vector<Key>& keys; int rows, columns; };
    for (const Block_& b : {Block_{letterKeys(), 3, 10}, Block_{numberKeys(), 3, 5}}) {
        // One counter per grid place, row-major; for example, row 3, column 7 of the letter block
        // is (3-1)*10 + (7-1) = 26.
        std::vector<int> cover(size_t(b.rows * b.columns), 0);
        for (const Key& k : b.keys)
            for (int r = k.row; r < k.row + k.rowSpan; ++r)
                for (int c = k.column; c < k.column + k.columnSpan; ++c)
                    ++cover[size_t((r - 1) * b.columns + (c - 1))];
        // Exactly 1 everywhere: no gaps and no overlapping spans.
        for (int n : cover)
            EXPECT_EQ(n, 1);
    }
}

TEST(KeypadLogic, BehaviourPerTarget)
{
    struct Case {
        QString target;
        const Key& key;
        const char* before;
        bool applies;
        const char* after;
        bool focus;
    };
    const Key& seven = numberKey(7);
    const Key& minus = numberKey(10);
    const Key& point = numberKey(11);
    const Key& comma = numberKey(13);
    const Key& back = numberKey(12);
    const Key& letterB = letterKey(1);
    const Key& del = letterKey(26);
    // Leading and trailing spaces are trimmed before a key applies (" 38 " plus 7 gives "387"). So
    // after the comma's "12, ", the next digit gives "12,7".
    const Case cases[] = {
        // password box: everything appends or empties, and the box keeps the focus
        {target::Password, seven, "38", true, "387", true},
        {target::Password, seven, " 38 ", true, "387", true},
        {target::Password, letterB, "38", true, "38B", true},
        {target::Password, back, "3817", true, "", true},
        {target::Password, del, "3817", true, "", true},
        {target::Password, minus, "1", true, "1-", true},
        // revolution count: digits append, back removes nothing, letters are ignored
        {target::RollCount, seven, "12", true, "127", false},
        {target::RollCount, point, "12", true, "12.", false},
        {target::RollCount, comma, "12", true, "12, ", false},
        {target::RollCount, seven, "12, ", true, "12,7", false},
        {target::RollCount, back, " 120 ", true, "120", false},
        {target::RollCount, letterB, "120", false, "", false},
        {target::RollCount, del, "120", true, "", false},
        // barcode box: digits append without focus, letters append with it
        {target::Barcode, seven, "K01-26031", true, "K01-260317", false},
        {target::Barcode, minus, "K01", true, "K01-", false},
        {target::Barcode, letterB, "K01-", true, "K01-B", true},
        {target::Barcode, back, "K01 ", true, "K01", false},
        {target::Barcode, del, "K01-26", true, "", true},
        // no target, or one the keypad does not know: every key is ignored
        {QString(), seven, "1", false, "", false},
        {QString(), del, "1", false, "", false},
        {QStringLiteral("SPLOT_NO"), seven, "1", false, "", false},
    };
    for (const Case& c : cases) {
        const KeyResult r = applyKey(c.target, c.key, QString::fromUtf8(c.before));
        const std::string where = c.target.toStdString() + " key " + c.key.face.toStdString() + " on \"" + c.before + "\"";
        EXPECT_EQ(r.applies, c.applies) << where;
        // When the key does not apply, the returned text and focus are not checked.
        if (c.applies) {
            EXPECT_EQ(r.text, QString::fromUtf8(c.after)) << where;
            EXPECT_EQ(r.takeFocus, c.focus) << where;
        }
    }
}

TEST(KeypadLogic, TypingACountFromScratch)
{
    // Choosing the roll count as target asks for the old count to be cleared, so typing 1, 2, 0
    // over "87" gives "120".
    InputFocus f = inputFocus(target::RollCount);
    EXPECT_TRUE(f.clearRollCount);
    EXPECT_EQ(f.rollCountColour, colors::KeypadTarget);
    QString count = QStringLiteral("87");
    if (f.clearRollCount)
        count.clear();
    for (int digit : {1, 2, 0})
        count = applyKey(target::RollCount, numberKey(digit), count).text;
    EXPECT_EQ(count, QStringLiteral("120"));

    f = inputFocus(QString());
    EXPECT_FALSE(f.clearRollCount);
    EXPECT_EQ(f.rollCountColour, colors::White);
    EXPECT_EQ(inputFocus(target::Password).rollCountColour, colors::White);
}

TEST(KeypadLogic, TargetsNameTheirFields)
{
    EXPECT_EQ(targetControl(target::Password), QStringLiteral("TXTPW"));
    EXPECT_EQ(targetControl(target::RollCount), QStringLiteral("LBLROLL_COUNT"));
    EXPECT_EQ(targetControl(target::Barcode), QStringLiteral("TxtBarcode"));
    EXPECT_EQ(targetControl(QString()), QString());
}

TEST(KeypadLogic, KeysCountOnlyWhileAWorkingPanelIsShown)
{
    // A default VisiblePanels, with every flag off, counts no keys.
    EXPECT_FALSE(keyCounts({}));  // home panel, worker list or lot list alone
    using P = VisiblePanels;
    // Each one of the six working panels is enough on its own, and two together count as well.
    const P one[] = {P{.SP4 = true}, P{.SP3 = true}, P{.SP5 = true}, P{.SP2 = true}, P{.SPBarcode = true}, P{.SP6 = true}};
    for (const P& p : one)
        EXPECT_TRUE(keyCounts(p));
    EXPECT_TRUE(keyCounts(P{.SP3 = true, .SPBarcode = true}));
}
