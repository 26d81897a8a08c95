#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace knit {

// The operator's language: the second line of every caption, button face and
// message of the floor terminal (English in the source) is shown in it. The
// Korean line never changes.
//
// Use (main, before the first window or box is built):
//   const knit::OperatorLanguage language(settings.language, knit::translationFolders());
//   if (!language.problem().isEmpty()) <one line on standard error>;
//   knit::ui::applyTouchLook(app, language.code());
//
// "en" (or nothing) installs nothing: the source texts are the English line.
// Any other code xx loads knitfloor_xx.qm from the first folder that has it;
// the translations built into the program (":/i18n") come last, so a mill can
// replace or add a language with a file of its own. A code with no file, or
// a file that is no translation, leaves English in place and says why.
class OperatorLanguage {
public:
    OperatorLanguage(const QString& code, const QStringList& folders);
    ~OperatorLanguage(); // removes the translation again
    OperatorLanguage(const OperatorLanguage&) = delete;
    OperatorLanguage& operator=(const OperatorLanguage&) = delete;

    // The language in use: the code asked for, or "en" after a fallback.
    const QString& code() const { return m_code; }
    // The file the translation came from; "" for English.
    const QString& file() const { return m_file; }
    // Why the code asked for is not in use; "" when it is.
    const QString& problem() const { return m_problem; }

    static inline const QString English = QStringLiteral("en");
    static inline const QString BuiltInFolder = QStringLiteral(":/i18n");
    // knitfloor_xx.qm
    static QString fileName(const QString& code);

private:
    QString m_code = English;
    QString m_file;
    QString m_problem;
    std::unique_ptr<QTranslator> m_translator;
};

// Whether a language other than English is in use: an OperatorLanguage that
// installed a translation exists.
bool operatorLanguageSet();

// The operator's line of a text whose English screen shows the Korean line
// alone (a Korean-only box, the inspection rooms' buttons): the translation
// while a language is set, "" in English, so that the English screens stay as
// they are. Pass the text through QCoreApplication::translate, so that it is
// found for the .ts files:
//   QStringLiteral("단번을 입력하세요!")
//       + withOperatorLine(QStringLiteral("\r\n\r\n"), QCoreApplication::translate("records", "Enter the roll number!"))
QString operatorLanguageLine(const QString& translated);
// separator + translated while a language is set; "" in English.
QString withOperatorLine(const QString& separator, const QString& translated);

// Where translations are looked for, in this order: the system directory,
// the program's translations folder (beside the program, or
// <prefix>/share/knitfloor/translations for an installed program), then the
// translations built into the program.
QStringList translationFolders();

} // namespace knit
