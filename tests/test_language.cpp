// The operator's language: the setting and where its translation comes from,
// the translation files themselves (complete, arguments matching, in step with
// the sources), the face of the operator's line, and every translated caption
// of the floor terminal fitting its control at the screen sizes of the floor.
#include "platform/DeviceSettings.h"
#include "platform/OperatorLanguage.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TouchLook.h"
#include "support/FixtureStore.h"
#include "support/ManualTickSource.h"
#include "support/RecordingMessageService.h"
#include "support/SystemDirScope.h"
#include "frmfac/FrmFac.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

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
    QString type; // "", "unfinished", "vanished", "obsolete"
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
            m = TsMessage{context, {}, {}, {}};
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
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

TEST(OperatorLineFace, OnlyTextsWithVietnameseLettersAndOnlyOutsideEnglish)
{
    const QFont screen(knit::ui::screenFontFamily());
    const struct {
        const char* language;
        const char* text;
        bool operatorFace;
    } cases[] = {
        {"en", "ĐƠN HÀNG", false},           // English: every screen as it always was
        {"vi", "지시량 ĐƠN HÀNG", true},      // the Hangul still comes from the screen font, after it
        {"vi", "CA NÀY", true},              // a Latin-1 letter too: never half in one face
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
// Fit: the floor terminal in Vietnamese at the screen sizes of the floor.

// Controls that show a caption, by object name, with what the caption must
// fit into.
struct Caption {
    QString text;
    QRect area;
    int flags;
    QFont font;
};

std::map<QString, Caption> captionsOf(QWidget& window)
{
    std::map<QString, Caption> out;
    for (auto* l : window.findChildren<knit::ui::TouchLabel*>()) {
        if (l->objectName().isEmpty() || l->text().isEmpty())
            continue;
        out[l->objectName()] = {l->text(), l->contentsRect(),
                                int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->font()};
    }
    for (auto* b : window.findChildren<knit::ui::PictureButton*>()) {
        if (b->objectName().isEmpty() || b->text().isEmpty())
            continue;
        out[b->objectName()] = {b->text(), b->captionRect(), b->captionFlags(), b->font()};
    }
    // Grid headers of the columns shown, inside the header's own margins.
    for (auto* g : window.findChildren<knit::ui::SpreadGrid*>()) {
        const QHeaderView* header = g->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 1; c <= g->columnCount(); ++c) {
            const QTableWidgetItem* item = g->horizontalHeaderItem(c - 1);
            if (g->isColumnHidden(c - 1) || !item || item->text().isEmpty())
                continue;
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : header->font();
            out[QStringLiteral("%1 header %2").arg(g->objectName()).arg(c)]
                = {item->text(), QRect(0, 0, header->sectionSize(c - 1) - 2 * margin, header->height()),
                   Qt::AlignCenter, font};
        }
    }
    return out;
}

// Lines a caption takes in its area.
int linesOf(const Caption& c)
{
    const QFontMetrics m(c.font);
    return int(std::lround(double(m.boundingRect(c.area, c.flags, c.text).height()) / m.lineSpacing()));
}

class FloorTerminalIn : public ::testing::TestWithParam<QSize> {
protected:
    std::map<QString, Caption> captions(const QString& language)
    {
        const OperatorLanguage installed(language, {OperatorLanguage::BuiltInFolder});
        EXPECT_EQ(installed.code(), language);
        knit::ui::applyTouchLook(*qApp, language);
        storetest::FixtureStore store;
        QString error;
        EXPECT_TRUE(store.build(QString(), &error)) << error.toStdString();
        knit::RecordingMessageService messages;
        knit::ManualTickSource ticks;
        knit::FrmFac frm(store.connection, messages, ticks);
        frm.setQuit([](int) {});
        frm.setAddressProvider([] { return QStringLiteral("10.0.0.161"); });
        frm.resize(GetParam());
        frm.show();
        frm.Form_Activate();
        ticks.tick();
        QApplication::processEvents();
        auto out = captionsOf(frm);
        knit::ui::applyTouchLook(*qApp, OperatorLanguage::English);
        return out;
    }
};

TEST_P(FloorTerminalIn, EveryTranslatedCaptionFitsItsControl)
{
    const std::map<QString, Caption> english = captions(OperatorLanguage::English);
    const std::map<QString, Caption> vietnamese = captions(QStringLiteral("vi"));
    int translated = 0;
    for (const auto& [name, c] : vietnamese) {
        const auto en = english.find(name);
        if (en == english.end() || en->second.text == c.text)
            continue;
        ++translated;
        // Vietnamese letters: the whole caption in the operator's face.
        if (knit::ui::needsOperatorFace(c.text)) {
            EXPECT_EQ(c.font.families(), knit::ui::operatorLineFamilies()) << name.toStdString();
        }
        const QRect needed = QFontMetrics(c.font).boundingRect(c.area, c.flags, c.text);
        EXPECT_TRUE(needed.width() <= c.area.width() && needed.height() <= c.area.height())
            << name.toStdString() << ": \"" << c.text.toStdString() << "\" needs " << needed.width() << "x"
            << needed.height() << " px, has " << c.area.width() << "x" << c.area.height();
        // No word pushed onto a line of its own: as many lines as in English.
        EXPECT_LE(linesOf(c), linesOf(en->second)) << name.toStdString() << ": \"" << c.text.toStdString() << "\"";
    }
    // The panels' captions were found at all: the exit panel, the board, the
    // entry panel, the lists and the correction bar.
    EXPECT_GE(translated, 25);
}

std::string sizeName(const ::testing::TestParamInfo<QSize>& info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

INSTANTIATE_TEST_SUITE_P(Screens, FloorTerminalIn,
                         ::testing::Values(QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)), sizeName);

} // namespace
