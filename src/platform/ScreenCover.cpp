#include "ScreenCover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace knit {

ScreenCover::ScreenCover(QWidget* window) : QObject(window), m_window(window)
{
    m_window->setWindowFlag(Qt::FramelessWindowHint, true);
    // A new primary screen (a monitor swapped, the X server reconfigured) takes the window along.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        follow(screen);
        fit();
    });
}

void ScreenCover::show()
{
    follow(m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen());
    fit();
    m_window->showFullScreen();
    // A move to another screen takes the window along; connected once per
    // native window (a lambda cannot be a unique connection).
    QWindow* handle = m_window->windowHandle();
    if (handle && handle != m_handle) {
        disconnect(m_handleConnection);
        m_handle = handle;
        m_handleConnection = connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            follow(screen);
            fit();
        });
    }
    // Without a window manager nobody activates the window; ask for the
    // keyboard focus ourselves (a window manager may decide otherwise).
    m_window->raise();
    m_window->activateWindow();
}

void ScreenCover::follow(QScreen* screen)
{
    if (m_screen == screen || !screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect& area) { fitTo(area); });
}

void ScreenCover::fit()
{
    if (m_screen)
        fitTo(m_screen->geometry());
}

void ScreenCover::fitTo(const QRect& area)
{
    if (area.isValid() && m_window->geometry() != area)
        m_window->setGeometry(area);
}

void hideMousePointer()
{
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

} // namespace knit
