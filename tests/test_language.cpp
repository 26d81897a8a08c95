// The operator's language: the setting and where its translation comes from,
// the translation files themselves (complete, arguments matching, in step with
// the sources), the face of the operator's line, and every translated caption
// of the floor terminal fitting its control at the screen sizes of the floor.
#include "platform/DeviceSettings.h"
#include "platform/OperatorLanguage.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TouchLook.h"
#include "support/FixtureStore.h"
#include "support/ManualTickSource.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"
#include "support/SystemDirScope.h"
#include "frmfac/FrmFac.h"
#include "FloorTour.h"
#include "platform/widgets/MessageBoxes.h"
#include "production/LotList.h"
#include "production/OrderClosingRule.h"
#include "production/OrderSelection.h"
#include "production/OrderSelectionLogic.h"
#include "production/RollRegistration.h"
#include "production/RollWeight.h"
#include "records/LabelReprint.h"
#include "records/LabelWindow.h"
#include "records/RollCorrection.h"
#include "records/ShiftListRow.h"
#include "records/WorkerList.h"
#include "platform/ErrorTrap.h"
#include "startup/StartSequence.h"
#include "support/PaintedInk.h"
#include "terminal/OrderBoardQuery.h"
#include "terminal/PendingLabelOffer.h"
#include "terminal/ShiftRule.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#ifndef KNIT_TS_FILES
#error "KNIT_TS_FILES must list the .ts files"
#endif

using knit::OperatorLanguage;

namespace {

QString tr(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

// ---------------------------------------------------------------------------
// The setting and the loader.

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray builtInQm(const QString& code)
{
    QFile f(QDir(OperatorLanguage::BuiltInFolder).filePath(OperatorLanguage::fileName(code)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(OperatorLanguageSetting, ReadFromTheScreenSectionOfTheIniFile)
{
    QTemporaryDir dir;
    const struct {
        const char* ini;
        const char* language;
    } cases[] = {
        {"", "en"},                                      // no file content: English
        {"[screen]\nhide_pointer=true\n", "en"},         // no key: English
        {"[screen]\nlanguage=vi\n", "vi"},
        {"[screen]\nlanguage= km   ; Khmer\n", "km"},    // blanks and a comment go
        {"[label]\nlanguage=vi\n", "en"},                // only [screen] counts
    };
    for (const auto& c : cases) {
        const QString ini = dir.filePath(QStringLiteral("knitfloor.ini"));
        writeFile(ini, c.ini);
        EXPECT_EQ(knit::DeviceSettings::loadFile(ini).language, QString::fromLatin1(c.language)) << c.ini;
    }
}

TEST(OperatorLanguageSetting, FindsTheTranslationOrStaysEnglishWithOneReason)
{
    QTemporaryDir system, program;
    // A mill's own language beside the settings, a broken file, and a
    // Vietnamese file of the mill's own that overrides the built-in one.
    writeFile(QDir(system.path()).filePath(QStringLiteral("knitfloor_km.qm")), builtInQm(QStringLiteral("vi")));
    writeFile(QDir(program.path()).filePath(QStringLiteral("knitfloor_th.qm")), builtInQm(QStringLiteral("vi")));
    writeFile(QDir(system.path()).filePath(QStringLiteral("knitfloor_lo.qm")), "not a translation");
    const QStringList folders{system.path(), program.path(), OperatorLanguage::BuiltInFolder};

    const struct {
        const char* code;
        const char* inUse;
        const char* folder; // where the file came from: "", "system", "program", "built-in"
        bool problem;
    } cases[] = {
        {"", "en", "", false},
        {"en", "en", "", false},
        {"vi", "vi", "built-in", false},
        {"km", "km", "system", false},
        {"th", "th", "program", false},
        {"de", "en", "", true},          // no file anywhere
        {"lo", "en", "", true},          // a file that is no translation
        {"../../etc/x", "en", "", true}, // no language code: never a path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const OperatorLanguage language(QString::fromLatin1(c.code), folders);
        EXPECT_EQ(language.code(), QString::fromLatin1(c.inUse));
        EXPECT_EQ(!language.problem().isEmpty(), c.problem) << language.problem().toStdString();
        const std::map<std::string, QString> roots{
            {"", QString()}, {"system", system.path()}, {"program", program.path()},
            {"built-in", OperatorLanguage::BuiltInFolder}};
        const QString root = roots.at(c.folder);
        EXPECT_EQ(language.file(), root.isEmpty() ? QString() : QDir(root).filePath(OperatorLanguage::fileName(c.inUse)));
        // Only a language in use changes what the screens say.
        EXPECT_EQ(tr("production", "SAVE") == QStringLiteral("SAVE"), language.code() == QStringLiteral("en"));
    }
    // Gone with its object: English again.
    EXPECT_EQ(tr("production", "SAVE"), QStringLiteral("SAVE"));
}

TEST(OperatorLanguageSetting, EnglishKeepsTheExactTextsTrailingBlanksIncluded)
{
    const OperatorLanguage english(QStringLiteral("en"), {OperatorLanguage::BuiltInFolder});
    EXPECT_EQ(tr("production", "Enter the weight.     "), QStringLiteral("Enter the weight.     "));
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    EXPECT_EQ(tr("production", "Enter the weight.     "), QStringLiteral("Hãy nhập trọng lượng.     "));
}

// ---------------------------------------------------------------------------
// The translation files.

struct TsMessage {
    QString context, source, translation;
    QString type;    // "", "unfinished", "vanished", "obsolete"
    QString comment; // the disambiguation, when one source has two meanings
};

std::vector<TsMessage> readTs(const QString& path, QString* language = nullptr)
{
    std::vector<TsMessage> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    QString context;
    TsMessage m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("TS") && language)
            *language = xml.attributes().value(QLatin1String("language")).toString();
        else if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            m = TsMessage{context, {}, {}, {}, {}};
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.name() == QLatin1String("comment"))
            m.comment = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            m.translation = xml.readElementText();
            out.push_back(m);
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return out;
}

std::multiset<QString> arguments(const QString& text)
{
    static const QRegularExpression arg(QStringLiteral("%L?\\d+"));
    std::multiset<QString> out;
    for (auto it = arg.globalMatch(text); it.hasNext();)
        out.insert(it.next().captured());
    return out;
}

QStringList tsFiles()
{
    return QString::fromUtf8(KNIT_TS_FILES).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

TEST(TranslationFiles, EveryMessageTranslatedWithTheSameArguments)
{
    ASSERT_FALSE(tsFiles().isEmpty());
    for (const QString& path : tsFiles()) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<TsMessage> messages = readTs(path);
        ASSERT_FALSE(messages.empty());
        for (const TsMessage& m : messages) {
            const std::string where = (m.context + QStringLiteral(": \"") + m.source + QLatin1Char('"')).toStdString();
            EXPECT_TRUE(m.type.isEmpty()) << where << " is " << m.type.toStdString();
            EXPECT_FALSE(m.translation.trimmed().isEmpty()) << where << " has no translation";
            EXPECT_EQ(arguments(m.source), arguments(m.translation)) << where;
        }
    }
}

// lupdate run over the sources now: every marked text must be in the file,
// and nothing in the file may be gone from the sources.
TEST(TranslationFiles, InStepWithTheSources)
{
    QTemporaryDir dir;
    for (const QString& path : tsFiles()) {
        SCOPED_TRACE(path.toStdString());
        const QString fresh = dir.filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(QFile::copy(path, fresh));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(KNIT_LUPDATE),
                      {QStringLiteral("@" KNIT_TRANSLATED_SOURCE_LIST), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral("-ts"), fresh});
        ASSERT_TRUE(lupdate.waitForFinished(50000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
        for (const TsMessage& m : readTs(fresh))
            EXPECT_TRUE(m.type.isEmpty())
                << (m.context + QStringLiteral(": \"") + m.source + QStringLiteral("\" is ") + m.type).toStdString()
                << " (run the update_translations target and translate)";
    }
}

// ---------------------------------------------------------------------------
// One word for one thing: the glossary beside the translation.

struct GlossaryTerm {
    QString english;    // lower case
    QString vietnamese; // lower case
    QStringList not_;   // words that must not stand for it
};

// The rows of the glossary's table: | English | Tiếng Việt | not | what it is |
std::vector<GlossaryTerm> readGlossary()
{
    std::vector<GlossaryTerm> terms;
    QFile f(QStringLiteral(KNIT_GLOSSARY_FILE));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << KNIT_GLOSSARY_FILE;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    bool header = true;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1Char('|')))
            continue;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (header || cells.value(1).trimmed().startsWith(QLatin1Char('-'))) {
            header = false;
            continue;
        }
        GlossaryTerm t{{}, cells.value(2).trimmed().toLower(), {}};
        for (const QString& word : cells.value(3).split(QLatin1Char(',')))
            if (!word.trimmed().isEmpty())
                t.not_ << word.trimmed().toLower();
        for (const QString& english : cells.value(1).split(QStringLiteral(" / "))) {
            t.english = english.trimmed().toLower();
            terms.push_back(t);
        }
    }
    // Longer terms first: "roll no" is matched before "roll".
    std::stable_sort(terms.begin(), terms.end(),
                     [](const GlossaryTerm& a, const GlossaryTerm& b) { return a.english.size() > b.english.size(); });
    return terms;
}

// What a message means in the glossary's words: its source, or the meaning
// its disambiguation names before a colon ("clear: the keypad's key ...").
QString meaningOf(const TsMessage& m)
{
    const QString meaning = m.comment.isEmpty() ? m.source : m.comment.section(QLatin1Char(':'), 0, 0);
    // "R.P.M" and "(Weight    (Kg))" as words: points and runs of blanks go.
    return meaning.toLower().remove(QLatin1Char('.')).simplified();
}

// The glossary's terms in a text, longest first, each place taken once.
std::vector<const GlossaryTerm*> termsIn(QString text, const std::vector<GlossaryTerm>& glossary)
{
    std::vector<const GlossaryTerm*> found;
    for (const GlossaryTerm& t : glossary) {
        const QRegularExpression word(QStringLiteral("\\b%1s?\\b").arg(QRegularExpression::escape(t.english)));
        bool any = false;
        for (QRegularExpressionMatch m = word.match(text); m.hasMatch(); m = word.match(text)) {
            text.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), QLatin1Char('#')));
            any = true;
        }
        if (any)
            found.push_back(&t);
    }
    return found;
}

TEST(Glossary, EveryTranslationUsesTheGlossarysWord)
{
    const std::vector<GlossaryTerm> glossary = readGlossary();
    ASSERT_GE(glossary.size(), 10u);
    int held = 0;
    for (const QString& path : tsFiles())
        for (const TsMessage& m : readTs(path)) {
            const QString translation = m.translation.toLower().replace(QChar(0x00A0), QLatin1Char(' '));
            for (const GlossaryTerm* t : termsIn(meaningOf(m), glossary)) {
                ++held;
                const std::string where = (m.context + QStringLiteral(": \"") + m.source + QStringLiteral("\" -> \"")
                                           + m.translation + QStringLiteral("\""))
                                              .toStdString();
                EXPECT_TRUE(translation.contains(t->vietnamese))
                    << where << " lacks \"" << t->vietnamese.toStdString() << "\" for \"" << t->english.toStdString()
                    << "\"";
                for (const QString& wrong : t->not_)
                    EXPECT_FALSE(translation.contains(wrong))
                        << where << " says \"" << wrong.toStdString() << "\" for \"" << t->english.toStdString() << "\"";
            }
        }
    // The glossary's words do occur in the translation at all.
    EXPECT_GE(held, 30);
}

TEST(Glossary, OneSourceTranslatedTheSameWayEverywhere)
{
    for (const QString& path : tsFiles()) {
        std::map<std::pair<QString, QString>, TsMessage> first; // (source, disambiguation) -> where first seen
        for (const TsMessage& m : readTs(path)) {
            const auto [it, added] = first.try_emplace({m.source, m.comment}, m);
            // Capitals are the caption's style, not another word ("ĐỒNG Ý" on a button, "Đồng ý" in a box).
            if (!added) {
                EXPECT_EQ(m.translation.toLower(), it->second.translation.toLower())
                    << "\"" << m.source.toStdString() << "\" in " << m.context.toStdString() << " and "
                    << it->second.context.toStdString();
            }
        }
    }
}

TEST(Glossary, VietnameseTypography)
{
    // No blank before ! ? : ; as the English texts have them ("OverProduction !").
    static const QRegularExpression blankBefore(QStringLiteral("\\s[!?:;]"));
    for (const QString& path : tsFiles())
        for (const TsMessage& m : readTs(path))
            EXPECT_FALSE(blankBefore.match(m.translation).hasMatch())
                << m.context.toStdString() << ": \"" << m.translation.toStdString() << "\"";
}

// ---------------------------------------------------------------------------
// The face of the operator's line.

// Every letter Vietnamese writes beyond ASCII: the precomposed vowels of
// Latin-1 and Latin Extended-A/B it uses (U+00C0-U+01B0) and the whole
// Latin Extended Additional block of Vietnamese (U+1EA0-U+1EF9).
QString vietnameseLetters()
{
    QString letters = QStringLiteral("ÀÁÂÃÈÉÊÌÍÒÓÔÕÙÚÝàáâãèéêìíòóôõùúýĂăĐđĨĩŨũƠơƯư");
    for (char16_t c = 0x1EA0; c <= 0x1EF9; ++c)
        letters += QChar(c);
    return letters;
}

TEST(OperatorLineFace, HasEveryVietnameseLetterAndEveryLetterTheTranslationsUse)
{
    QString used = vietnameseLetters();
    for (const QString& path : tsFiles())
        for (const TsMessage& m : readTs(path))
            used += m.translation;
    QFont face(knit::ui::operatorLineFontFamily());
    face.setPixelSize(16);
    const QRawFont raw = QRawFont::fromFont(face);
    ASSERT_TRUE(raw.isValid());
    // The face found is the one asked for, not a stand-in of the system's.
    ASSERT_EQ(raw.familyName(), knit::ui::operatorLineFontFamily());
    QFont korean(knit::ui::screenFontFamily());
    const QRawFont hangul = QRawFont::fromFont(korean);
    for (const QChar c : used) {
        if (c.unicode() < 0x80 || c.isSpace())
            continue;
        // Hangul (a button name quoted in a message) is the Korean face's.
        const bool isHangul = c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
        EXPECT_TRUE(isHangul ? hangul.supportsCharacter(c) : raw.supportsCharacter(c))
            << "U+" << QString::number(c.unicode(), 16).toUpper().toStdString();
    }
}

TEST(OperatorLineFace, OnlyTextsWithVietnameseLetters)
{
    const QFont screen(knit::ui::screenFontFamily());
    const struct {
        const char* language;
        const char* text;
        bool operatorFace;
    } cases[] = {
        {"en", "Nguyễn Thị Hường", true},    // a worker's name, in any language, in one face
        {"vi", "지시량 ĐƠN HÀNG", true},      // the Hangul still comes from the screen font, after it
        {"vi", "CA NÀY", true},              // a Latin-1 letter too: never half in one face
        {"en", "SAVE", false},               // English: every caption as it always was
        {"vi", "2026 / 03 / 02", false},     // dates and numbers keep the screen font
        {"vi", "저  장\nSAVE", false},
        {"vi", "1공장", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        knit::ui::applyTouchLook(*qApp, QString::fromLatin1(c.language));
        const QFont f = knit::ui::captionFont(screen, QString::fromUtf8(c.text));
        EXPECT_EQ(f.families(), c.operatorFace ? knit::ui::operatorLineFamilies() : screen.families());
    }
    // A caption that loses its Vietnamese letters (a worker picked again, say)
    // goes back to the screen font.
    QFont vietnamese = screen;
    vietnamese.setFamilies(knit::ui::operatorLineFamilies());
    EXPECT_EQ(knit::ui::captionFont(vietnamese, QStringLiteral("E0097")).families(), screen.families());
    knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);
}

// ---------------------------------------------------------------------------
// Fit: every text of the floor terminal in Vietnamese drawn whole, at the
// screen sizes of the floor, in every state an operator meets and in every
// box. What is measured is the ink, the glyphs' outlines as drawn: an accent
// above a capital rises beyond the line box the font's metrics give, and the
// label it stands in cuts it off.

std::string nameOf(const QWidget* w)
{
    QStringList chain;
    for (; w && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return chain.join(QLatin1Char('/')).toStdString();
}

// Whether v is painted over w: a descendant of w, or after it among the
// children of their nearest common ancestor.
bool paintedOver(const QWidget* v, const QWidget* w)
{
    if (v == w || v->isAncestorOf(w))
        return false;
    if (w->isAncestorOf(v))
        return true;
    for (const QWidget* a = v; a->parentWidget(); a = a->parentWidget()) {
        const QWidget* common = a->parentWidget();
        if (!common->isAncestorOf(w))
            continue;
        const QWidget* b = w;
        while (b->parentWidget() != common)
            b = b->parentWidget();
        return common->children().indexOf(a) > common->children().indexOf(b);
    }
    return false;
}

// A text under a control that fills its face (the listed team's label under
// the team buttons) never shows.
bool covered(const inktest::PaintedText& t, const QList<QWidget*>& shown, QWidget& window)
{
    const QPoint middle = t.outline.boundingRect().center().toPoint();
    for (const QWidget* v : shown) {
        const bool opaque = v->autoFillBackground() || v->testAttribute(Qt::WA_OpaquePaintEvent)
            || qobject_cast<const knit::ui::PictureButton*>(v) || qobject_cast<const knit::ui::Panel3D*>(v);
        if (opaque && paintedOver(v, t.widget) && QRect(v->mapTo(&window, QPoint()), v->size()).contains(middle))
            return true;
    }
    return false;
}

// A text in a grid belongs to its cell, and a header's to its section: that
// is its control. A row the list shows only in part (scrolled to its edge)
// is left out.
bool inCell(inktest::PaintedText& t, QWidget& window)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(t.widget->parentWidget());
    if (!view || view->viewport() != t.widget)
        return true;
    const QPoint origin = t.widget->mapTo(&window, QPoint());
    const QPoint middle = t.outline.boundingRect().center().toPoint() - origin;
    QRect cell;
    if (const auto* header = qobject_cast<const QHeaderView*>(view)) {
        const int section = header->logicalIndexAt(middle);
        if (section < 0)
            return false;
        cell = QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
    } else {
        const QModelIndex index = view->indexAt(middle);
        if (!index.isValid())
            return false;
        cell = view->visualRect(index);
    }
    if (!t.widget->rect().contains(cell))
        return false;
    t.area = cell.translated(origin);
    return true;
}

std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// What is wrong with the texts window shows now: ink outside the control that
// draws it, and a line whose ink lies on or next to another line's.
std::vector<std::string> inkFaults(QWidget& window)
{
    QList<QWidget*> shown;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible())
            shown << w;
    std::vector<inktest::PaintedText> texts;
    for (inktest::PaintedText& t : inktest::paintedTexts(window))
        if (!covered(t, shown, window) && inCell(t, window))
            texts.push_back(std::move(t));
    std::vector<inktest::Ink> edges; // for touching: the faint edge counts
    std::vector<std::string> faults;
    for (const inktest::PaintedText& t : texts) {
        edges.emplace_back(t, inktest::Ink::Edge);
        const inktest::Ink ink(t);
        if (const int n = ink.outside(t.area)) {
            const QRect b = ink.bounds();
            faults.push_back(nameOf(t.widget) + " " + quoted(t.text) + ": " + std::to_string(n)
                             + " pixels of ink outside; ink " + std::to_string(b.top()) + ".." + std::to_string(b.bottom())
                             + " x " + std::to_string(b.left()) + ".." + std::to_string(b.right()) + ", control "
                             + std::to_string(t.area.top()) + ".." + std::to_string(t.area.bottom()) + " x "
                             + std::to_string(t.area.left()) + ".." + std::to_string(t.area.right()));
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const bool sameLine = texts[i].widget == texts[j].widget
                && std::abs(texts[i].baseline - texts[j].baseline) < 1;
            if (!sameLine && edges[i].touches(edges[j]))
                faults.push_back(nameOf(texts[i].widget) + " " + quoted(texts[i].text) + " touches "
                                 + nameOf(texts[j].widget) + " " + quoted(texts[j].text));
        }
    return faults;
}

std::vector<std::string> boxInkFaults(const knit::Message& message, QWidget& parent)
{
    const std::unique_ptr<QMessageBox> box = knit::messageBoxFor(message, &parent);
    box->show();
    QApplication::processEvents();
    std::vector<std::string> faults = inkFaults(*box);
    box->hide();
    return faults;
}

// Every box of the floor terminal, with sample values where it takes some.
std::vector<std::pair<std::string, knit::Message>> everyBox()
{
    knit::ReprintRoll roll;
    roll.customerName = QStringLiteral("대한섬유");
    roll.styleNo = QStringLiteral("DH-3268");
    roll.workSheetName = QStringLiteral("30/1 CM 싱글저지 160g");
    roll.comboName = QStringLiteral("IVORY");
    roll.lotNo = QStringLiteral("Y2603-0313");
    roll.jobDate = QStringLiteral("2026/03/02");
    roll.machineName = QStringLiteral("B02 호기");
    roll.weight = QStringLiteral("18.4");
    std::vector<knit::PendingLabel> pending;
    for (int i = 1; i <= 10; ++i)
        pending.push_back({QStringLiteral("B02-260302%1").arg(i, 2, 10, QLatin1Char('0')),
                           {QDateTime(QDate(2026, 3, 2), QTime(9, i)), QStringLiteral("10.0.0.161"), QStringLiteral("B02"),
                            QStringLiteral("E0097")},
                           {}});
    // The shift as the order's touch passes it: as shown.
    const QString confirmation = knit::orderConfirmationText(
        QStringLiteral("2026/03/02"), knit::shownShiftLabel(knit::shiftlabel::Night),
        QStringLiteral("[DH-3268] 30/1 CM 싱글저지 160g - IVORY"),
        QStringLiteral("Nguyễn Thị Thu Hường"), -12.5);
    return {
        {"already running", knit::alreadyRunningMessage()},
        {"start failed", knit::initFailureMessage()},
        {"start failed with a reason", knit::startFailureMessage(QStringLiteral("unable to open database file"))},
        {"no schedule", knit::noScheduleMessage()},
        {"pending labels", knit::PendingLabelOffer::question(pending)},
        {"no printer", knit::FRMPRT::noPrinterMessage(QStringLiteral("B02-26030208"))},
        {"label not printed", knit::FRMPRT::labelNotPrintedMessage(QStringLiteral("B02-26030208"))},
        {"update question", knit::updateQuestion()},
        {"update done", knit::updateDoneMessage()},
        {"update failed", knit::updateErrorMessage()},
        {"delete question", knit::deleteQuestion()},
        {"delete done", knit::deleteDoneMessage()},
        {"delete failed", knit::deleteErrorMessage()},
        {"reprint without printer", knit::reprintNoPrinterMessage()},
        {"too many workers", knit::tooManyWorkersMessage()},
        {"reprint question", knit::reprintQuestion(roll)},
        {"roll number missing", knit::rollNumberMissingMessage()},
        {"roll number unknown", knit::rollNumberUnknownMessage()},
        {"server error", knit::serverErrorMessage()},
        {"too many lots", knit::tooManyLotsMessage()},
        {"order confirmation", knit::OrderSelection::confirmationMessage(confirmation)},
        {"over production", knit::OrderSelection::overProductionMessage()},
        {"closing refused by schedule", knit::scheduleRefusedMessage()},
        {"closing refused by permission", knit::permissionRefusedMessage()},
        {"closing question", knit::closingQuestion()},
        {"not closed", knit::notClosedMessage()},
        {"lot missing", knit::RollRegistration::lotMissingMessage()},
        {"weight missing", knit::RollRegistration::weightMissingMessage()},
        {"not saved", knit::RollRegistration::notSavedMessage()},
        {"far from usual", knit::RollRegistration::farFromUsualMessage({2184, 2}, {212, 1})},
        {"journal not written", knit::FrmFac::journalFailureMessage(QStringLiteral("No space left on device"))},
    };
}

class FloorTerminalIn : public ::testing::TestWithParam<QSize> {};

TEST_P(FloorTerminalIn, EveryTextDrawnWholeAndClearOfTheLineAbove)
{
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    ASSERT_EQ(vi.code(), QStringLiteral("vi"));
    knit::ui::applyTouchLook(*qApp, vi.code());
    std::vector<std::string> faults;
    const auto add = [&faults](const std::string& where, const std::vector<std::string>& found) {
        for (const std::string& f : found)
            faults.push_back(where + ": " + f);
    };
    knit::screens::DemoFloor floor(GetParam());
    std::vector<std::string> states;
    knit::screens::tourFloor(floor, {[&](const QString& state) {
                                         states.push_back(state.toStdString());
                                         add(states.back(), inkFaults(floor.frm()));
                                     },
                                     [&](const knit::Message& box, const QString& name) {
                                         add(name.toStdString(), boxInkFaults(box, floor.frm()));
                                     }});
    for (const auto& [name, box] : everyBox())
        add(name, boxInkFaults(box, floor.frm()));
    {
        // The label window while it prints.
        knit::LabelRecord record;
        record.ROLL_NUM = QStringLiteral("B02-26030208");
        knit::RecordingLabelPrinter printer;
        knit::SkippedWait wait;
        knit::RecordingMessageService messages;
        knit::FRMPRT label(record, printer, wait, messages, &floor.frm());
        label.show(); // (looked at before its print runs and closes it)
        label.layout()->activate();
        add("label window", inkFaults(label));
        label.hide();
    }
    knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);

    EXPECT_GE(states.size(), 12u);
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}

// ---------------------------------------------------------------------------
// Names that fit: wherever the terminal shows a worker, a Vietnamese full name
// is readable, and where room runs out the given name (its last word, by which
// the worker is called) is still drawn whole, with the code under it where
// the control shows one.

// What a control drew in area: its runs of text in reading order, a line per
// baseline.
QString drawnIn(const std::vector<inktest::PaintedText>& painted, const QWidget* widget, const QRect& area)
{
    std::vector<const inktest::PaintedText*> runs;
    for (const inktest::PaintedText& t : painted)
        if (t.widget == widget && area.contains(t.outline.boundingRect().center().toPoint()))
            runs.push_back(&t);
    std::sort(runs.begin(), runs.end(), [](const inktest::PaintedText* a, const inktest::PaintedText* b) {
        return std::abs(a->baseline - b->baseline) >= 1 ? a->baseline < b->baseline
                                                         : a->outline.boundingRect().left() < b->outline.boundingRect().left();
    });
    QString drawn;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0)
            drawn += std::abs(runs[i]->baseline - runs[i - 1]->baseline) >= 1 ? QStringLiteral("\n") : QString();
        drawn += runs[i]->text;
    }
    return drawn;
}

// What is wrong with how a worker's value ("name" or "name CR LF (code)") was
// drawn: "" when it reads as the name or a shortening of it that keeps the
// given name whole, the other lines as they are.
std::string nameFault(const QString& value, const QString& drawn)
{
    QStringList lines = value.split(QRegularExpression(QStringLiteral("\r?\n")));
    const QStringList words = lines.takeFirst().simplified().split(QLatin1Char(' '));
    const QString given = words.last();
    QString rest = drawn;
    for (const QString& line : lines) {
        if (!rest.contains(line.trimmed()))
            return "its line " + quoted(line) + " is missing";
        rest.remove(line.trimmed());
    }
    bool givenWhole = false;
    for (const QString& word : rest.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString bare = word.startsWith(QChar(0x2026)) ? word.mid(1) : word;
        const bool initial = bare.size() == 2 && bare.endsWith(QLatin1Char('.'))
            && std::any_of(words.begin(), words.end(), [&](const QString& w) { return w.startsWith(bare.front()); });
        if (!words.contains(bare) && !initial)
            return "reads " + quoted(word) + ", no word of the name";
        givenWhole = givenWhole || bare == given;
    }
    return givenWhole ? std::string() : "its given name " + quoted(given) + " is not drawn whole";
}

// The places a worker shows in the window as it is now: (where, value, what
// was drawn), Vietnamese names of more than one word only.
struct ShownName {
    std::string where;
    QString value, drawn;
};

std::vector<ShownName> vietnameseNamesShown(QWidget& window)
{
    const std::vector<inktest::PaintedText> painted = inktest::paintedTexts(window);
    const auto isVietnameseName = [](const QString& value) {
        const QString name = value.section(QRegularExpression(QStringLiteral("\r?\n")), 0, 0).simplified();
        return knit::ui::needsOperatorFace(name) && name.contains(QLatin1Char(' '));
    };
    std::vector<ShownName> out;
    for (knit::ui::TouchLabel* label : window.findChildren<knit::ui::TouchLabel*>()) {
        const bool names = label->objectName() == QLatin1String("LBLWORKER")
            || label->objectName().startsWith(QLatin1String("LBLORD_WORKER("));
        if (names && label->isVisible() && isVietnameseName(label->caption()))
            out.push_back({nameOf(label), label->caption(),
                           drawnIn(painted, label, QRect(label->mapTo(&window, QPoint()), label->size()))});
    }
    // The shift list's worker column, and the worker list's every shown column.
    for (knit::ui::SpreadGrid* grid : window.findChildren<knit::ui::SpreadGrid*>()) {
        if (!grid->isVisible() || (grid->objectName() != QLatin1String("SS1") && grid->objectName() != QLatin1String("SS2")))
            continue;
        QWidget* viewport = grid->viewport();
        for (int row = 1; row <= grid->rowCount(); ++row)
            for (int col = 1; col <= grid->columnCount(); ++col) {
                const bool names = grid->objectName() == QLatin1String("SS1") ? col == knit::shiftcol::WorkerName
                                                                               : !grid->colHidden(col);
                const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
                if (!names || !viewport->rect().contains(cell) || !isVietnameseName(grid->cellText(row, col)))
                    continue;
                out.push_back({nameOf(grid) + "(" + std::to_string(row) + "," + std::to_string(col) + ")",
                               grid->cellText(row, col),
                               drawnIn(painted, viewport, cell.translated(viewport->mapTo(&window, QPoint())))});
            }
    }
    return out;
}

TEST_P(FloorTerminalIn, AVietnameseNameKeepsItsGivenNameWherever)
{
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    knit::ui::applyTouchLook(*qApp, vi.code());
    knit::screens::DemoFloor floor(GetParam());
    std::set<std::string> seenIn; // the states where a Vietnamese name showed
    std::vector<std::string> faults;
    bool longestSeen = false;
    knit::screens::tourFloor(floor, {[&](const QString& state) {
                                         for (const ShownName& n : vietnameseNamesShown(floor.frm())) {
                                             seenIn.insert(state.toStdString());
                                             longestSeen = longestSeen || n.value.startsWith(QStringLiteral("Nguyễn Thị Thu Hường"));
                                             if (const std::string f = nameFault(n.value, n.drawn); !f.empty())
                                                 faults.push_back(state.toStdString() + ": " + n.where + " "
                                                                  + quoted(n.value) + " drawn " + quoted(n.drawn) + ": " + f);
                                         }
                                     },
                                     [](const knit::Message&, const QString&) {}});
    knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);

    // The order board, the entry panel, the shift list and the worker list.
    for (const char* state : {"order-board-five-orders", "entry-order-loaded", "shift-list", "worker-list-vietnamese-team"})
        EXPECT_TRUE(seenIn.count(state)) << "no Vietnamese name shown in " << state;
    EXPECT_TRUE(longestSeen);
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}

// The measure itself, on drawn texts made up for it.
TEST(NameDrawn, ReadsAShorteningThatKeepsTheGivenName)
{
    const struct {
        const char* value;
        const char* drawn;
        bool right;
    } cases[] = {
        {"Nguyễn Thị Thu Hường", "Nguyễn Thị Thu Hường", true},
        {"Nguyễn Thị Thu Hường", "Nguyễn Thị\nThu Hường", true},
        {"Nguyễn Thị Thu Hường", "N. T. T. Hường", true},
        {"Nguyễn Thị Thu Hường", "…Hường", true},
        {"Nguyễn Thị Thu Hường\r\n(E0301)", "Nguyễn T. T. Hường\n(E0301)", true},
        {"Nguyễn Thị Thu Hường", "Nguyễn Thị Thu…", false},       // cut at its end
        {"Nguyễn Thị Thu Hường", "Nguyễn Thị", false},            // a second line lost
        {"Nguyễn Thị Thu Hường", "Nguyễn Thị Thu Hườ", false},
        {"Nguyễn Thị Thu Hường\r\n(E0301)", "Nguyễn Thị Thu Hường", false}, // the code dropped
        {"Đỗ Thị Hường", "Đỗ Thị …", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameFault(QString::fromUtf8(c.value), QString::fromUtf8(c.drawn)).empty(), c.right)
            << c.value << " drawn " << c.drawn;
}

// ---------------------------------------------------------------------------
// The operator's line: on every box and every control the operator meets once
// a language is set, and nothing new on the screens without one.

bool hasHangul(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

TEST(OperatorLine, EveryBoxHasALineInTheOperatorsLanguage)
{
    const std::vector<std::pair<std::string, knit::Message>> english = everyBox();
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    const std::vector<std::pair<std::string, knit::Message>> vietnamese = everyBox();
    ASSERT_EQ(english.size(), vietnamese.size());
    for (size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(english[i].first);
        const QStringList before = english[i].second.text.split(QRegularExpression(QStringLiteral("[\r\n]+")));
        QStringList added;
        for (const QString& line : vietnamese[i].second.text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (!before.contains(line) && !hasHangul(line) && knit::ui::needsOperatorFace(line))
                added << line;
        EXPECT_FALSE(added.isEmpty()) << vietnamese[i].second.text.toStdString();
        if (english[i].first == "reprint question") {
            // Its one English word goes too.
            EXPECT_TRUE(vietnamese[i].second.text.contains(QStringLiteral("Lô: Y2603-0313")));
            EXPECT_FALSE(vietnamese[i].second.text.contains(QStringLiteral("Lot:")));
        }
        // A Korean title says its meaning in the operator's language too.
        if (hasHangul(english[i].second.title)) {
            EXPECT_TRUE(knit::ui::needsOperatorFace(vietnamese[i].second.title)) << vietnamese[i].second.title.toStdString();
        }
    }
}

// A box's text and its buttons each in a face that has every letter they
// show: a line never patched together from two fonts (Đồ in one, ng in the
// other).
TEST(OperatorLine, EveryBoxDrawnInFacesThatHaveItsLetters)
{
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    knit::ui::applyTouchLook(*qApp, vi.code());
    QWidget parent;
    for (const auto& [name, message] : everyBox()) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QMessageBox> box = knit::messageBoxFor(message, &parent);
        QList<QWidget*> texts = box->findChildren<QWidget*>(QStringLiteral("qt_msgbox_label"));
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            texts << b;
        ASSERT_GE(texts.size(), 2);
        for (QWidget* w : texts) {
            const QString text = qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                                   : qobject_cast<QLabel*>(w)->text();
            const QRawFont face = QRawFont::fromFont(w->font());
            QString missing;
            for (const QChar c : text)
                if (!c.isSpace() && !hasHangul(QString(c)) && c != QLatin1Char('&') && !face.supportsCharacter(c))
                    missing += c;
            EXPECT_TRUE(missing.isEmpty()) << w->metaObject()->className() << " " << quoted(text) << " in "
                                           << face.familyName().toStdString() << " lacks " << quoted(missing);
        }
    }
    knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);
}

// What a control shows, in the state of the tour where it is looked at.
struct ShownCaption {
    const char* state;
    const char* control;
    const char* english;    // exactly, as the screen always showed it; nullptr: the control is not shown
    const char* vietnamese; // a part of what it shows with language=vi
};

const ShownCaption kShownCaptions[] = {
    {"home", "LBLDN", "(Day)", "(Ca\u00A0sáng)"},
    {"order-board-five-orders", "BTNEND(1)", "지시종료", "KẾT THÚC"},
    {"order-board-five-orders", "BTNORD(1)", nullptr, "SỐ LÔ : Y2603-0313    [CÒN THIẾU : -807.7 KG]"},
    {"entry-order-loaded", "OPTIPT(1)", "1검단실", "1검단실 · PHÒNG 1"},
    {"entry-order-loaded", "lblCapLOT_NO", "LOT NO", "LOT NO"},
    {"entry-order-loaded", "lblCapLOT_NO_ENG", nullptr, "(SỐ LÔ)"},
    {"entry-order-loaded", "lblCapRPM_ENG", nullptr, "(VÒNG/PHÚT)"},
    {"entry-order-loaded", "LBLMAKEDATE", "2026 / 03 / 02 (Day)", "2026 / 03 / 02 (Ca\u00A0sáng)"},
    {"entry-order-loaded", "LBLSNAME", nullptr, "[CÒN THIẾU : -807.7 KG]"},
    {"entry-order-loaded", "LBLCONN_ENG", "CONNECTED\n", "CÂN ĐÃ KẾT NỐI"},
    {"lot-list-page-2", "lblLotTitle_ENG", "(Choose LOT NO)", "(Chọn số lô)"},
    {"correction-panel", "LBLMAKEDATE", "2026/03/02 (Day)", "2026/03/02 (Ca\u00A0sáng)"},
    {"barcode-reprint-number", "Btn_Barcode", "바코드 재출력", "바코드 재출력\nIN LẠI NHÃN"},
    {"barcode-reprint-number", "Label16", "바코드 재출력", "바코드 재출력 · IN LẠI NHÃN"},
    {"barcode-reprint-number", "lTitle4", "단번", "단번\n(MÃ CUỘN)"},
    {"barcode-reprint-number", "CmdBarCode_Ok", "확인", "확인\nĐỒNG Ý"},
    {"barcode-reprint-number", "CmdBarCode_Cancel", "취소", "취소\nHỦY"},
    {"worker-list", "cmdWORKER_TEAM(2)", "2공장\n(3012)", "2공장\nXƯỞNG 2\n(3012)"},
    // A grid: its shown headers, one after the other.
    {"shift-list", "SS1", nullptr, "RPM\n(v/p)"},
    {"shift-list", "SS1", nullptr, "COUNT\n(Số vòng)"},
};

// The texts the tour's controls show, state by state, in the language in use.
std::map<std::pair<std::string, std::string>, QString> shownTexts()
{
    std::map<std::pair<std::string, std::string>, QString> out;
    knit::screens::DemoFloor floor(QSize(1024, 768));
    knit::screens::tourFloor(floor, {[&](const QString& state) {
                                         for (const ShownCaption& c : kShownCaptions) {
                                             if (state != QLatin1String(c.state))
                                                 continue;
                                             const QString name = QString::fromUtf8(c.control);
                                             auto* w = floor.frm().findChild<QWidget*>(name);
                                             QString text = QStringLiteral("<not shown>");
                                             if (auto* l = qobject_cast<knit::ui::TouchLabel*>(w); l && l->isVisible())
                                                 text = l->text();
                                             else if (auto* b = qobject_cast<knit::ui::PictureButton*>(w); b && b->isVisible())
                                                 text = b->text();
                                             else if (auto* g = qobject_cast<knit::ui::SpreadGrid*>(w); g && g->isVisible()) {
                                                 QStringList headers;
                                                 for (int col = 1; col <= g->columnCount(); ++col)
                                                     if (!g->colHidden(col))
                                                         headers << g->headerText(col);
                                                 text = headers.join(QStringLiteral(" | "));
                                             }
                                             out[{c.state, c.control}] = text;
                                         }
                                     },
                                     [](const knit::Message&, const QString&) {}});
    return out;
}

TEST(OperatorLine, ControlsShowItWithALanguageAndAsAlwaysWithout)
{
    const auto english = shownTexts();
    std::map<std::pair<std::string, std::string>, QString> vietnamese;
    {
        const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
        knit::ui::applyTouchLook(*qApp, vi.code());
        vietnamese = shownTexts();
        knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);
    }
    for (const ShownCaption& c : kShownCaptions) {
        SCOPED_TRACE(std::string(c.state) + " " + c.control);
        const QString en = english.at({c.state, c.control});
        if (c.english)
            EXPECT_EQ(en, QString::fromUtf8(c.english));
        else
            EXPECT_FALSE(en.contains(QString::fromUtf8(c.vietnamese))) << en.toStdString();
        EXPECT_TRUE(vietnamese.at({c.state, c.control}).contains(QString::fromUtf8(c.vietnamese)))
            << vietnamese.at({c.state, c.control}).toStdString();
    }
}

// English captions that stay as the first line, as their Korean screens have
// them, with the operator's line under them: (where, control, text drawn).
const struct {
    const char* where;   // "": every state
    const char* control; // the end of its name
    const char* text;
} kEnglishFirstLines[] = {
    {"", "lblCapLOT_NO", "LOT NO"},                  // the entry panel, wherever it shows
    {"lot-list-page-2", "lblLotTitle", "LOT NO "},   // "LOT NO 선택"
    {"shift-list", "SS1/QHeaderView/qt_scrollarea_viewport", "RPM"},
    {"shift-list", "SS1/QHeaderView/qt_scrollarea_viewport", "COUNT"},
    {"too many lots", "qt_msgbox_label", "LOT NO"}, // the Korean lines of two boxes
    {"lot missing", "qt_msgbox_label", "LOT NO"},
};

// The floor's words of the glossary in English, on a screen in Vietnamese: an
// English line left where the operator's line belongs.
TEST(OperatorLine, NoEnglishFloorWordLeftOnAScreenOrBox)
{
    std::set<QString> words;
    for (const GlossaryTerm& t : readGlossary())
        for (const QString& w : t.english.split(QLatin1Char(' ')))
            words.insert(w);
    // "roll no" stands for "roll" and "no"; "no" alone is no floor word.
    words.erase(QStringLiteral("no"));
    std::vector<std::string> faults;
    const auto look = [&](QWidget& window, const std::string& where) {
        for (const inktest::PaintedText& t : inktest::paintedTexts(window)) {
            const std::string control = nameOf(t.widget);
            const bool firstLine = std::any_of(std::begin(kEnglishFirstLines), std::end(kEnglishFirstLines), [&](const auto& e) {
                return (!*e.where || where == e.where) && control.ends_with(e.control) && t.text == QString::fromUtf8(e.text);
            });
            static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+"));
            for (auto it = latinWord.globalMatch(t.text); it.hasNext() && !firstLine;) {
                const QString word = it.next().captured().toLower();
                if (words.count(word) || (word.endsWith(QLatin1Char('s')) && words.count(word.chopped(1)))) {
                    faults.push_back(where + ": " + control + " " + quoted(t.text));
                    break;
                }
            }
        }
    };
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    knit::ui::applyTouchLook(*qApp, vi.code());
    {
        knit::screens::DemoFloor floor(QSize(1024, 768));
        const auto lookAtBox = [&](const knit::Message& message, const std::string& name) {
            const std::unique_ptr<QMessageBox> box = knit::messageBoxFor(message, &floor.frm());
            box->show();
            QApplication::processEvents();
            look(*box, name);
            box->hide();
        };
        knit::screens::tourFloor(floor, {[&](const QString& state) { look(floor.frm(), state.toStdString()); },
                                         [&](const knit::Message& box, const QString& name) { lookAtBox(box, name.toStdString()); }});
        for (const auto& [name, box] : everyBox())
            lookAtBox(box, name);
    }
    knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " English words left:" << all;
}

TEST(OperatorLine, TheShiftShowsTranslatedWhileItsValueStays)
{
    const OperatorLanguage vi(QStringLiteral("vi"), {OperatorLanguage::BuiltInFolder});
    knit::screens::DemoFloor floor(QSize(1024, 768));
    const knit::ui::TouchLabel* shift = floor.frm().findChild<knit::ui::TouchLabel*>(QStringLiteral("LBLDN"));
    EXPECT_EQ(shift->caption(), knit::shiftlabel::Day); // the statements' and the shift check's value
    EXPECT_EQ(shift->text(), QStringLiteral("(Ca\u00A0sáng)"));
    const struct {
        QString label;
        QString shown;
    } cases[] = {
        {knit::shiftlabel::Day, QStringLiteral("(Ca\u00A0sáng)")},
        {knit::shiftlabel::Night, QStringLiteral("(Ca\u00A0chiều)")},
        {knit::shiftlabel::Evening, QStringLiteral("(Ca\u00A0đêm)")},
        {QStringLiteral("(Day)   "), QStringLiteral("(Ca\u00A0sáng)")},
        {QStringLiteral("(Morning)"), QStringLiteral("(Morning)")}, // no shift: as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(knit::shownShiftLabel(c.label), c.shown) << c.label.toStdString();
}

std::string sizeName(const ::testing::TestParamInfo<QSize>& info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

INSTANTIATE_TEST_SUITE_P(Screens, FloorTerminalIn,
                         ::testing::Values(QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)), sizeName);

} // namespace
