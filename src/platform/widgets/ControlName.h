#pragma once

#include <QString>

namespace knit::ui {

// Object name of one element of a control array: "BTN_HO(12)". Tests and
// later screens find controls by these names.
inline QString controlName(const QString& name, int index)
{
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

} // namespace knit::ui
