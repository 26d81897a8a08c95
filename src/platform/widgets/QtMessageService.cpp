#include "platform/MessageService.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/TouchLook.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace knit {

std::unique_ptr<QMessageBox> messageBoxFor(const Message& message, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(message.title.isEmpty() ? programTitle() : message.title);
    box->setText(message.text);
    switch (message.icon) {
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    // The faces Qt gives its standard buttons in English, in the operator's
    // language when one is installed.
    if (message.buttons == MsgButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(message.defaultAnswer == MsgAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("platform", "&Yes"));
        box->button(QMessageBox::No)->setText(QCoreApplication::translate("platform", "&No"));
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("platform", "OK"));
    }
    // Large text and buttons: the box is read and touched at arm's length.
    // (The application font may be set in pixels, then it has no point size.)
    QFont f = box->font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.4);
    else if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * 1.4));
    box->setFont(ui::captionFont(f, message.text));
    box->setStyleSheet(QStringLiteral("QPushButton { min-width: 140px; min-height: 56px; }"));
    // A button whose face has Vietnamese letters ("Đồng ý" under a Korean
    // message) in the face that has them all, at the size the style gives it,
    // never patched together from two fonts; the others as they always were.
    for (QAbstractButton* b : box->buttons()) {
        if (!ui::needsOperatorFace(b->text()))
            continue;
        b->ensurePolished();
        b->setFont(ui::captionFont(b->font(), b->text()));
    }
    return box;
}

MsgAnswer QtMessageService::show(const Message& message)
{
    const std::unique_ptr<QMessageBox> box = messageBoxFor(message, m_parent);
    const int result = box->exec();
    if (message.buttons == MsgButtons::YesNo)
        return result == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    return MsgAnswer::Ok;
}

} // namespace knit
