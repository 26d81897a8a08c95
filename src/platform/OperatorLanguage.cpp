/*
 * Loads and installs the operator's translation, and records the OperatorLanguage object that
 * installed it in one process-wide pointer. The free helpers read that pointer to decide whether
 * to add the operator's line. The constructor checks the code, walks the folders in the order
 * given, and installs the first file found. The destructor removes the translation and clears the
 * pointer only while it still points to this object.
 */
#include "OperatorLanguage.h"

#include "SystemDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace knit {

namespace {

// A language code as file names carry it ("vi", "km", "pt_BR"); anything else
// could name a file outside the folders.
bool plausibleCode(const QString& code)
{
    // "vi" and "pt_BR" match; "EN", "pt-br" and "../x" do not.
    static const QRegularExpression form(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    return form.match(code).hasMatch();
}

// The language whose translation is installed; empty in English. One per
// process, like the installed translation itself.
const OperatorLanguage*& languageInUse()
{
    static const OperatorLanguage* inUse = nullptr;
    return inUse;
}

} // namespace

bool operatorLanguageSet()
{
    return languageInUse() != nullptr;
}

QString operatorLanguageLine(const QString& translated)
{
    return operatorLanguageSet() ? translated : QString();
}

QString withOperatorLine(const QString& separator, const QString& translated)
{
    return operatorLanguageSet() ? separator + translated : QString();
}

QString OperatorLanguage::fileName(const QString& code)
{
    return QStringLiteral("knitfloor_%1.qm").arg(code);
}

OperatorLanguage::OperatorLanguage(const QString& code, const QStringList& folders)
{
    const QString wanted = code.trimmed();
    // A blank code or "en" leaves the code as English with no problem to report.
    if (wanted.isEmpty() || wanted == English)
        return;
    if (!plausibleCode(wanted)) {
        m_problem = QStringLiteral("language \"%1\" is no language code; the screens stay in English").arg(wanted);
        return;
    }
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName(wanted));
        // A missing file moves on to the next folder, but a file that is there and fails to load
        // ends the search.
        if (!QFileInfo::exists(path))
            continue;
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(path) || translator->isEmpty()) {
            m_problem = QStringLiteral("%1 is no translation; the screens stay in English").arg(path);
            return;
        }
        // Without an application object the translator is kept and the language counts as set, but
        // nothing is installed.
        if (QCoreApplication::instance())
            QCoreApplication::installTranslator(translator.get());
        m_translator = std::move(translator);
        // A later object overwrites this pointer, and the earlier object's destructor then leaves
        // it alone.
        languageInUse() = this;
        m_code = wanted;
        m_file = path;
        return;
    }
    m_problem = QStringLiteral("no translation for language \"%1\" (%2 in %3); the screens stay in English")
                    .arg(wanted, fileName(wanted), folders.join(QStringLiteral(", ")));
}

OperatorLanguage::~OperatorLanguage()
{
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    if (languageInUse() == this)
        languageInUse() = nullptr;
}

QStringList translationFolders()
{
    QStringList folders;
    const QString system = systemDirectory();
    if (!system.isEmpty())
        folders << system;
    const QString program = QCoreApplication::applicationDirPath();
    if (!program.isEmpty()) {
        const QDir dir(program);
        // For a program in /opt/kf/bin, the second folder cleans to
        // /opt/kf/share/knitfloor/translations.
        folders << dir.filePath(QStringLiteral("translations"))
                << QDir::cleanPath(dir.filePath(QStringLiteral("../share/knitfloor/translations")));
    }
    folders << OperatorLanguage::BuiltInFolder;
    return folders;
}

} // namespace knit
