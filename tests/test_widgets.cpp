// The touch widgets: twip layout and scaling, the grid's 1-based operations,
// the self-sizing label, and the touch signals.
#include "platform/ScreenCover.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/NameFit.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TouchLook.h"
#include "platform/widgets/TwipLayout.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ui = knit::ui;

namespace {

TEST(TwipLayout, ScalesTheCanvasUniformlyAndCentresIt)
{
    struct Case {
        QSize window;
        QRect expected; // of a control at 1500,1500 - 3000 x 750 twips
        int fontPixels; // of 12 points
    };
    const Case cases[] = {
        {{1024, 768}, {100, 100, 200, 50}, 16},
        {{2048, 1536}, {200, 200, 400, 100}, 32},
        // Wider than 4:3: the canvas keeps its shape and stands in the middle.
        {{1366, 768}, {171 + 100, 100, 200, 50}, 16},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* layout = new ui::TwipLayout(&window, QSize(ui::CanvasWidthTwips, ui::CanvasHeightTwips));
        auto* button = new ui::PictureButton(QStringLiteral("A01"));
        button->setFontSize(12);
        layout->place(button, 1500, 1500, 3000, 750);
        window.resize(c.window);
        layout->relayout();
        EXPECT_EQ(button->geometry(), c.expected) << c.window.width();
        EXPECT_EQ(button->font().pixelSize(), c.fontPixels) << c.window.width();
        EXPECT_EQ(layout->twipRect(button), QRect(1500, 1500, 3000, 750));
    }
}

TEST(TwipLayout, NestedPanelsShareTheScaleAndFollowMoves)
{
    QWidget window;
    auto* layout = new ui::TwipLayout(&window, QSize(ui::CanvasWidthTwips, ui::CanvasHeightTwips));
    auto* panel = new ui::Panel3D;
    auto* inner = new ui::TwipLayout(panel);
    layout->place(panel, 3000, 1500, 6000, 3000);
    auto* label = new ui::TouchLabel(QStringLiteral("x"));
    inner->place(label, 300, 600, 1500, 300);
    panel->hide(); // a hidden panel is laid out all the same
    window.resize(2048, 1536);
    layout->relayout();
    EXPECT_EQ(panel->geometry(), QRect(400, 200, 800, 400));
    EXPECT_EQ(label->geometry(), QRect(40, 80, 200, 40));
    inner->moveTo(label, 300, 690);
    EXPECT_EQ(label->geometry(), QRect(40, 92, 200, 40));
    EXPECT_EQ(inner->twipRect(label), QRect(300, 690, 1500, 300));
}

TEST(TouchLabel, SelfSizingLabelTakesTheWidthOfItsCaption)
{
    QWidget window;
    auto* layout = new ui::TwipLayout(&window, QSize(ui::CanvasWidthTwips, ui::CanvasHeightTwips));
    auto* label = new ui::TouchLabel;
    label->setFontSize(10);
    layout->place(label, 0, 0, 15, 300);
    label->setAutoSize(true);
    label->setCaption(QString());
    EXPECT_EQ(layout->twipRect(label).width(), 0);
    label->setCaption(QStringLiteral("김민수"));
    const int shortName = layout->twipRect(label).width();
    label->setCaption(QStringLiteral("Nguyen Thi Thanh Huong"));
    const int longName = layout->twipRect(label).width();
    EXPECT_GT(shortName, 0);
    EXPECT_GT(longName, 2 * shortName);
    // Measured at the design scale: the same on any screen.
    window.resize(2048, 1536);
    layout->relayout();
    EXPECT_EQ(label->captionWidthTwips(), longName);
}

// A Vietnamese name shortened for its room keeps its given name, the last
// word, by which its worker is called; the words before it give way first.
TEST(NameFit, TheGivenNameStaysWhole)
{
    const auto tenPerLetter = [](const QString& line) { return 10.0 * line.size(); };
    const struct {
        const char* name;
        int width, lines;
        const char* shown;
    } cases[] = {
        {"Nguyễn Thị Thu Hường", 200, 1, "Nguyễn Thị Thu Hường"},
        {"Nguyễn Thị Thu Hường", 190, 1, "Nguyễn T. T. Hường"},
        {"Nguyễn Thị Thu Hường", 140, 1, "N. T. T. Hường"},
        {"Nguyễn Thị Thu Hường", 100, 2, "Nguyễn Thị\nThu Hường"},
        {"Nguyễn Thị Thu Hường", 60, 2, "…Hường"},
        {"Nguyễn Thị Thu Hường", 100, 1, "…Hường"},
        {"Nguyễn Thị Thu Hường", 50, 1, "Hường"},
        {"Nguyễn Thị Thu Hường", 40, 1, "Hườ…"},
        {"Đỗ Thị Hường", 120, 1, "Đỗ Thị Hường"},
        {"Đỗ Thị Hường", 110, 1, "Đỗ T. Hường"},
        {"Lê Nam", 50, 1, "…Nam"},
        {"  Đỗ   Thị  Hường ", 120, 1, "Đỗ Thị Hường"}, // blanks as typed go
        {"김민지", 30, 1, "김민지"},                     // one word: whole
        {"김민지", 20, 1, "김…"},                        // or cut at its end
        {"", 100, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(knit::ui::fitPersonName(QString::fromUtf8(c.name), c.width, c.lines, tenPerLetter),
                  QString::fromUtf8(c.shown))
            << c.name << " in " << c.width << " x " << c.lines;
    // The worker's name over the code: the code line stays as it is.
    EXPECT_EQ(knit::ui::fitNameLines(QStringLiteral("Đỗ Thị Hường\r\n(E0097)"), 110, 2, tenPerLetter),
              QStringLiteral("Đỗ T. Hường\n(E0097)"));
    EXPECT_EQ(knit::ui::fitNameLines(QStringLiteral("Nguyễn Thị Thu Hường\r\n(E0097)"), 100, 3, tenPerLetter),
              QStringLiteral("Nguyễn Thị\nThu Hường\n(E0097)"));
}

TEST(SpreadGrid, CountsRowsAndColumnsFromOne)
{
    ui::SpreadGrid grid;
    grid.setMaxCols(38);
    grid.setMaxRows(3);
    grid.setCellText(1, 1, QStringLiteral("first"));
    grid.setRowTexts(3, {QStringLiteral("a"), QStringLiteral("b")});
    grid.setCellText(4, 1, QStringLiteral("outside")); // ignored
    grid.setCellText(1, 39, QStringLiteral("outside"));
    EXPECT_EQ(grid.maxRows(), 3);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("first"));
    EXPECT_EQ(grid.cellText(3, 2), QStringLiteral("b"));
    EXPECT_EQ(grid.cellText(2, 5), QString());
    EXPECT_EQ(grid.cellText(4, 1), QString());
    grid.setActiveCell(2, 3);
    EXPECT_EQ(grid.activeRow(), 2);
    EXPECT_EQ(grid.activeCol(), 3);
    grid.setColHidden(2, true);
    EXPECT_TRUE(grid.colHidden(2));
    grid.setColWidthTwips(1, 1500);
    EXPECT_EQ(grid.colWidthTwips(1), 1500);
    EXPECT_EQ(grid.columnWidth(0), 100);
    grid.setRedraw(false);
    EXPECT_FALSE(grid.redraw());
    grid.setRedraw(true);

    QSignalSpy touched(&grid, &ui::SpreadGrid::cellTouched);
    emit grid.cellClicked(1, 2);
    ASSERT_EQ(touched.size(), 1);
    EXPECT_EQ(touched[0][0].toInt(), 2);
    EXPECT_EQ(touched[0][1].toInt(), 3);
}

TEST(TouchSignals, PanelsAndLabelsReportTouchesAndDoubleTouches)
{
    ui::Panel3D panel;
    panel.resize(100, 50);
    QSignalSpy clicked(&panel, &ui::Panel3D::clicked);
    QSignalSpy doubled(&panel, &ui::Panel3D::doubleClicked);
    QTest::mouseClick(&panel, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    QTest::mouseDClick(&panel, Qt::LeftButton);
    EXPECT_EQ(doubled.size(), 1);

    ui::TouchLabel label(QStringLiteral("2026 / 03 / 02"));
    label.resize(100, 30);
    QSignalSpy labelClicked(&label, &ui::TouchLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(labelClicked.size(), 1);
    // A press that leaves the label before it ends is no touch.
    QTest::mousePress(&label, Qt::LeftButton);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(labelClicked.size(), 1);
}

TEST(PictureButton, KeepsCaptionTagAndColours)
{
    ui::PictureButton b;
    b.setCaption(QStringLiteral("[ST-100] 30/1\r\n     LOT NO : L-1"));
    b.setTag(QStringLiteral("M01"));
    b.setBackColor(QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(b.caption(), QStringLiteral("[ST-100] 30/1\r\n     LOT NO : L-1"));
    EXPECT_EQ(b.text(), QStringLiteral("[ST-100] 30/1\n     LOT NO : L-1"));
    EXPECT_EQ(b.tag(), QStringLiteral("M01"));
    EXPECT_EQ(b.backColor(), QColor(0xFF, 0x80, 0x80));
    b.resize(100, 40);
    QSignalSpy clicked(&b, &QAbstractButton::clicked);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    // Drawing with a picture and every kind of caption does not fail.
    b.setPicture([](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::blue); });
    EXPECT_FALSE(b.grab().isNull());
}

} // namespace

// ---------------------------------------------------------------- whole screen

TEST(ScreenCover, WindowTakesTheScreenAndFollowsItsResolution)
{
    QWidget window;
    auto* cover = new knit::ScreenCover(&window);
    cover->show();
    QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.geometry(), screen->geometry());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);

    // What the X server reports when the resolution changes.
    const QRect changed(0, 0, 1920, 1080);
    emit screen->geometryChanged(changed);
    EXPECT_EQ(window.geometry(), changed);
}

// The screen font is set in pixels: a message box must come out larger in
// that unit, not keep the small font (a point size of -1 scaled is ignored).
TEST(MessageBoxLook, BoxFontIsTheScreenFontEnlarged)
{
    const QFont before = QApplication::font();
    knit::ui::applyTouchLook(*qApp);
    const int screenPixels = QApplication::font().pixelSize();
    ASSERT_GT(screenPixels, 0);
    const auto box = knit::messageBoxFor(
        {QStringLiteral("Save"), QStringLiteral("Saved."), knit::MsgIcon::Exclamation, knit::MsgButtons::Ok});
    EXPECT_EQ(box->font().pixelSize(), qRound(screenPixels * 1.4));
    EXPECT_EQ(box->font().family(), QApplication::font().family());
    QApplication::setFont(before);
}
