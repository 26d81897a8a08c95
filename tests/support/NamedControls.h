#pragma once

// The window's controls found by their control names (objectName, with the
// index in parentheses for control arrays), as the tests drive the screens:
//   class MyTest : public ::testing::Test, public NamedControls<MyTest> {
//       QWidget* controlWindow() const { return frm.get(); }   // the window searched
//   };
//   touch("BTNSNOW"); touch("cmdLOT_MOVE", 1); EXPECT_TRUE(shown("SP6"));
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

    // Shown by its own flag, as the screens test it (the window need not be on screen).
    bool shown(const char* name) const { return !control(name)->isHidden(); }
    bool shown(const char* name, int index) const { return !control(name, index)->isHidden(); }

private:
    const Fixture& self() const { return static_cast<const Fixture&>(*this); }
};
