#include "KeypadView.h"

#include "KeyFaces.h"
#include "platform/widgets/ControlName.h"
#include "production/KeypadLogic.h"

namespace knit {

namespace {

// Key pitch and size in twips: about 58 x 68 pixels on the 1024 x 768
// canvas, a comfortable target for a gloved finger.
constexpr int Left = 90;
constexpr int Top = 105;
constexpr int ColumnPitch = 870;
constexpr int RowPitch = 1020;
constexpr int Gap = 30;
constexpr int BlockGap = 240;
constexpr int LetterColumns = 10;

QRect keyRect(const keypad::Key& k)
{
    const int blockLeft = k.block == keypad::Block::Letters ? Left : Left + LetterColumns * ColumnPitch + BlockGap;
    return QRect(blockLeft + (k.column - 1) * ColumnPitch, Top + (k.row - 1) * RowPitch,
                 k.columnSpan * ColumnPitch - Gap, k.rowSpan * RowPitch - Gap);
}

ui::PictureButton* makeKey(ui::Panel3D* parent, const keypad::Key& k, const QString& name)
{
    auto* b = new ui::PictureButton(parent);
    b->setObjectName(ui::controlName(name, k.index));
    b->setPicture(keypad::keyFace(k));
    b->setBackColor(QColor(0x3A, 0x4A, 0x5C));
    b->setFlat(true);
    // Keys never take the focus: the field being typed into keeps it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(false);
    ui::TwipLayout::of(parent)->place(b, keyRect(k));
    return b;
}

} // namespace

KeypadView::KeypadView(ui::Panel3D* picture4) : Picture4(picture4)
{
    for (const keypad::Key& k : keypad::letterKeys())
        m_letters[size_t(k.index)] = makeKey(picture4, k, QStringLiteral("BTN_STR"));
    for (const keypad::Key& k : keypad::numberKeys())
        m_numbers[size_t(k.index)] = makeKey(picture4, k, QStringLiteral("BTN_NUM"));
}

} // namespace knit
