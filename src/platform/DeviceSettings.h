#pragma once

#include "platform/db/OdbcOptions.h"

#include <QString>

namespace knit {

// Where a printed label goes.
enum class LabelOutput {
    DefaultPrinter, // the system's default printer
    NamedPrinter,   // the printer named in the settings
    PdfFolder,      // one PDF file per label in a folder
    PngFolder,      // one PNG file per label in a folder
};

// The terminal's local devices, from knitfloor.ini in the system directory:
//
//   [scale]
//   port=/dev/ttyS1          ; COM2 on Windows
//   [label]
//   output=default           ; default | printer | pdf | png
//   printer=Label printer 1  ; for output=printer
//   folder=labels            ; for pdf and png; relative to the ini file's folder
//   [screen]
//   hide_pointer=false       ; true on touch-only PCs: no mouse pointer over the terminal
//   language=en              ; the operator's line of captions and messages: en, vi, or
//                            ; xx from knitfloor_xx.qm (OperatorLanguage)
//   [journal]
//   folder=                  ; where the journal of changes goes; relative to the ini file's folder
//   [database]
//   statement_timeout=30     ; seconds a statement, commit or rollback may take (SQL Server); 0: no limit
//   encrypt=optional         ; optional | mandatory | strict: encryption of the link to SQL Server
//   trust_server_certificate=false ; true: accept a certificate no trusted authority signed
//   [weight]
//   tolerance_percent=0      ; how far a roll may weigh from its order's usual weight; 0 (the default): no check
//
// Values are read literally (IniFile): backslashes and commas are part of
// them, so "\\srv01\Zebra ZT410" and "C:\knitfloor\labels" work as written.
// A missing file or key gives the defaults, so a terminal without the file
// behaves as one wired the usual way.
struct DeviceSettings {
    QString scalePort = defaultScalePort();
    LabelOutput labelOutput = LabelOutput::DefaultPrinter;
    QString labelPrinter;
    QString labelFolder = defaultLabelFolder();
    bool hidePointer = false;
    QString language = QStringLiteral("en");
    QString journalFolder = defaultJournalFolder();
    // How SQL Server is reached ([database]): how long one statement, begin,
    // commit or rollback may take before it fails, so a link that dies
    // without closing ends in the error path instead of a frozen screen; how
    // the link is encrypted.
    db::OdbcOptions database;

    // How far a reading may lie from the order's usual roll weight before the
    // weight panel turns amber and the save asks, in hundredths of a percent
    // (2000: 20 %, both ways); 0 switches the check off. Written in the file
    // as a percentage with up to two decimals ("20", "12.5"). Off unless the
    // file switches it on: the save then asks nothing beyond the established
    // flow (the demo mill and the package's example file set 20).
    int weightToleranceHundredths = DefaultWeightTolerancePercent * 100;

    static constexpr int DefaultWeightTolerancePercent = 0;
    static constexpr int MaxStatementTimeoutSeconds = 3600;

    static QString defaultScalePort();
    static QString defaultLabelFolder();
    // The program's data folder: ~/.local/share/knitfloor/journal on Linux,
    // %LOCALAPPDATA%/knitfloor/journal on Windows.
    static QString defaultJournalFolder();

    // The system directory: the Windows system directory there; elsewhere the
    // folder named by KNITFLOOR_SYSTEM_DIR, or /etc/knitfloor.
    static QString systemDirectory();
    static QString fileName() { return QStringLiteral("knitfloor.ini"); }

    static DeviceSettings load(); // from the system directory
    static DeviceSettings loadFile(const QString& iniPath);
};

} // namespace knit
