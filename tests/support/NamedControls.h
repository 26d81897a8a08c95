#pragma once

// The window's controls found by their control names (objectName, with the
// index in parentheses for control arrays), as the tests drive the screens:
//   class MyTest : public ::testing::Test, public NamedControls<MyTest> {
//       QWidget* controlWindow() const { return frm.get(); }   // the window searched
//   };
//   touch("BTNSNOW"); touch("cmdLOT_MOVE", 1); EXPECT_TRUE(shown("SP6"));
#include "platform/widgets/SpreadGrid.h"

#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

template <typename Fixture>
class NamedControls {
public:
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* w = self().controlWindow()->template findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <typename T = QWidget>
    T* control(const char* name) const { return control<T>(QString::fromLatin1(name)); }
    template <typename T = QWidget>
    T* control(const char* name, int index) const
    {
        return control<T>(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index));
    }

    static void touch(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    void touch(const char* name) { touch(control(name)); }
    void touch(const char* name, int index) { touch(control(name, index)); }

    // A touch on a grid's cell where the grid shows it now (row and column
    // from 1); a cell off the page is a failure, as no finger reaches it.
    void touchCell(const char* grid, int row, int column)
    {
        auto* g = control<knit::ui::SpreadGrid>(grid);
        ASSERT_NE(g, nullptr);
        const QModelIndex cell = g->model()->index(row - 1, column - 1);
        const QRect r = g->visualRect(cell);
        ASSERT_TRUE(g->viewport()->rect().contains(r.center())) << grid << " cell " << row << "," << column
                                                               << " is not on the page";
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Shown by its own flag, as the screens test it (the window need not be on screen).
    bool shown(const char* name) const { return !control(name)->isHidden(); }
    bool shown(const char* name, int index) const { return !control(name, index)->isHidden(); }

private:
    const Fixture& self() const { return static_cast<const Fixture&>(*this); }
};
