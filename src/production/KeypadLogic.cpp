/*
 * Builds the two key tables once and works out what a key press does to the field of the current
 * input target, leaving every widget to the caller. letterKeys and numberKeys build their vectors
 * on first use and keep them for the rest of the run, so the references they return stay valid.
 * letterKey and numberKey pick from those vectors by control-array index. The caller first asks
 * keyCounts whether any panel is showing, then targetControl for the field, then applyKey for the
 * field's new text and focus. inputFocus only decides the count field's highlight and is
 * independent of key presses.
 */
#include "KeypadLogic.h"

#include <QCoreApplication>


#include <stdexcept>

namespace knit::keypad {

namespace {

// The face is kept in English (the source text); the keypad's picture shows
// its translation (KeyFaces), which names the key's meaning: it clears the
// field, where the correction bar's DELETE deletes a roll.
struct WordedFace {
    const char* source;
    const char* comment;
};
// QT_TRANSLATE_NOOP3 expands to a brace pair {source, comment}, which is why WordedFace has
// exactly those two fields. The text is only marked for extraction here and stays English; the
// comment travels as the key's faceMeaning.
constexpr WordedFace DeleteFace
    = QT_TRANSLATE_NOOP3("production", "DELETE", "clear: the keypad's key that empties the field");

std::vector<Key> makeLetterKeys()
{
    std::vector<Key> keys;
    for (int i = 0; i < 26; ++i) {
        const QString letter(QChar(u'A' + i));
        // Ten letters to a row: i = 0 ('A') is row 1, column 1; i = 10 ('K') is row 2, column 1; i
        // = 25 ('Z') is row 3, column 6. The vector position equals i, which letterKey relies on.
        keys.push_back({Block::Letters, i, KeyKind::Character, letter, letter, i / 10 + 1, i % 10 + 1});
    }
    // DELETE takes index 26 and spans one row and four columns from column 7, filling columns 7 to
    // 10 after 'Z'.
    keys.push_back({Block::Letters, 26, KeyKind::Delete, QString(), QString::fromLatin1(DeleteFace.source), 3, 7, 1, 4,
                    DeleteFace.comment});
    return keys;
}

std::vector<Key> makeNumberKeys()
{
    std::vector<Key> keys;
    // Digits 1-9 as on a calculator: 7 8 9 on top, columns 2 to 4.
    keys.push_back({Block::Numbers, 0, KeyKind::Character, QStringLiteral("0"), QStringLiteral("0"), 3, 5});
    for (int d = 1; d <= 9; ++d) {
        const QString digit = QString::number(d);
        // d = 7 gives row 3 - 2 = 1, column 2; d = 5 gives row 2, column 3; d = 3 gives row 3,
        // column 4.
        keys.push_back({Block::Numbers, d, KeyKind::Character, digit, digit, 3 - (d - 1) / 3, (d - 1) % 3 + 2});
    }
    keys.push_back({Block::Numbers, 10, KeyKind::Character, QStringLiteral("-"), QStringLiteral("-"), 1, 5});
    keys.push_back({Block::Numbers, 11, KeyKind::Character, QStringLiteral("."), QStringLiteral("."), 2, 5});
    // Back spans rows 1 and 2 of column 1; the comma key sits below it at row 3.
    keys.push_back({Block::Numbers, 12, KeyKind::Back, QString(), QStringLiteral("←"), 1, 1, 2, 1});
    // The comma key enters a comma and a blank; its face shows the comma alone.
    keys.push_back({Block::Numbers, 13, KeyKind::Character, QStringLiteral(", "), QStringLiteral(","), 3, 1});
    return keys;
}

const Key& keyAt(const std::vector<Key>& keys, int index, const char* block)
{
    // Any index outside the vector throws, and the message names the block, for example BTN_NUM.
    if (index < 0 || index >= static_cast<int>(keys.size()))
        throw std::out_of_range(QStringLiteral("Control array element %1 of %2 doesn't exist.")
                                    .arg(index).arg(QLatin1String(block)).toStdString());
    return keys[static_cast<size_t>(index)];
}

KeyResult keep(const QString& text, bool focus = false) { return {true, text, focus}; }

} // namespace

const std::vector<Key>& letterKeys()
{
    static const std::vector<Key> keys = makeLetterKeys();
    return keys;
}

const std::vector<Key>& numberKeys()
{
    static const std::vector<Key> keys = makeNumberKeys();
    return keys;
}

const Key& letterKey(int index) { return keyAt(letterKeys(), index, "BTN_STR"); }
const Key& numberKey(int index) { return keyAt(numberKeys(), index, "BTN_NUM"); }

QString targetControl(const QString& inputTarget)
{
    if (inputTarget == target::Password)
        return QStringLiteral("TXTPW");
    if (inputTarget == target::RollCount)
        return QStringLiteral("LBLROLL_COUNT");
    if (inputTarget == target::Barcode)
        return QStringLiteral("TxtBarcode");
    return {};
}

KeyResult applyKey(const QString& inputTarget, const Key& key, const QString& fieldText)
{
    // The text is trimmed before anything is appended, so surrounding blanks are dropped on every
    // key. Back returns just this trimmed text, which means it removes only surrounding blanks,
    // never a character.
    const QString trimmed = fieldText.trimmed();
    const bool letter = key.block == Block::Letters;

    if (inputTarget == target::Password) {
        // Every key works alike on the password box, and it keeps the focus.
        return key.kind == KeyKind::Character ? keep(trimmed + key.enters, true) : keep(QString(), true);
    }
    if (inputTarget == target::RollCount) {
        switch (key.kind) {
        // A letter on the count field returns the default result, whose applies is false, so the
        // field is left as it is.
        case KeyKind::Character: return letter ? KeyResult{} : keep(trimmed + key.enters);
        case KeyKind::Back: return keep(trimmed);
        case KeyKind::Delete: return keep(QString());
        }
    }
    if (inputTarget == target::Barcode) {
        switch (key.kind) {
        // On the barcode field only letter keys take the focus; digits append and leave the focus
        // where it is.
        case KeyKind::Character: return keep(trimmed + key.enters, letter);
        case KeyKind::Back: return keep(trimmed);
        case KeyKind::Delete: return keep(QString(), true);
        }
    }
    // Any other target, including an empty one, ignores the key.
    return {};
}

bool keyCounts(const VisiblePanels& v)
{
    // One visible panel out of the six is enough.
    return v.SP4 || v.SP3 || v.SP5 || v.SP2 || v.SPBarcode || v.SP6;
}

InputFocus inputFocus(const QString& name)
{
    // Any other name leaves the count panel white and its text as it is.
    if (name == target::RollCount)
        return {colors::KeypadTarget, true};
    return {};
}

} // namespace knit::keypad
