#pragma once

#include <QObject>
#include <QPointer>

class QScreen;
class QWidget;
class QWindow;

namespace knit {

// Keeps a top-level window over the whole of its screen, at any resolution
// and after every change of it.
//
// Asking for the full-screen state is a request to a window manager; on an X
// server without one (a kiosk session: X started with the one program) the
// window would keep its default size in the corner. So the window is also
// given the screen's geometry itself, frameless, and follows the screen's
// geometry when the resolution changes or the window moves to another screen.
class ScreenCover final : public QObject {
    Q_OBJECT
public:
    // Owned by the window.
    explicit ScreenCover(QWidget* window);

    // Shows the window over its screen (the primary screen at first).
    void show();

private:
    void follow(QScreen* screen);
    void fit();
    void fitTo(const QRect& area);

    QWidget* m_window;
    QPointer<QScreen> m_screen;
    QPointer<QWindow> m_handle;
    QMetaObject::Connection m_handleConnection;
};

// Hides the mouse pointer over every window of the program (touch-only PCs).
void hideMousePointer();

} // namespace knit
