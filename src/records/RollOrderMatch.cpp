/*
 * Writes the conditions that match one roll order in MK_ROLL_ORDER into a statement, each ending
 * in CRLF. The key's machine code is not written by this function.
 */
#include "RollOrderMatch.h"

namespace knit {

void appendRollOrderMatch(Statement& s, const RollOrderKey& key)
{
    const QString crlf = QStringLiteral("\r\n");
    s << " AND PO_NO = '";
    s.text(key.poNo) << "' " << crlf << " AND COM_CODE = '";
    s.text(key.comCode) << "' " << crlf << " AND WS_SERL = ";
    s.number(key.wsSerial) << " " << crlf << " AND NAME_NO = ";
    s.number(key.nameNo) << " " << crlf << " AND ISNULL(SMP_NO, '') = '";
    s.text(key.sampleNo) << "' " << crlf << " AND ISNULL(BODY_GUBUN, '') = '";
    s.text(key.bodyGubun) << "' " << crlf;
}

} // namespace knit
