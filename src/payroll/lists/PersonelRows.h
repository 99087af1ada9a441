#pragma once
#include <QString>

#include "db/SqlParams.h"

class TADOConnection;

// Writing persons (tbl_WPersonel). A personnel code is unique over all
// workshops; ids and proposed codes are "largest + 1".
namespace PersonelRows {

inline const QString kMsgNoCode = QStringLiteral("کد پرسنلی را وارد نمایید");
inline const QString kMsgCodeTaken = QStringLiteral("این کد پرسنلی قبلا برای شخص دیگری ثبت شده است");
inline const QString kMsgCodeTooLarge = QStringLiteral("کد پرسنلی بیش از حد مجاز است");
// the server's words for the same refusals (every write of a person is checked there)
inline const QString kMsgBadBirthDate = QStringLiteral("تاریخ تولد معتبر نیست");
inline const QString kMsgBadStartDate = QStringLiteral("تاریخ شروع به کار معتبر نیست");
inline const QString kMsgBadEndDate = QStringLiteral("تاریخ ترک کار معتبر نیست");
inline const QString kMsgEndBeforeStart = QStringLiteral("تاریخ ترک کار نمی تواند پیش از تاریخ شروع به کار باشد");

// The personnel code proposed for a new person: the largest code of all
// workshops + 1, 101 for the first person.
QString NextWorkerCode(TADOConnection& conn);
// True when a person other than exceptID (0: none) has the code, in any workshop.
bool WorkerCodeTaken(TADOConnection& conn, qint64 code, qint64 exceptID);
// Adds a person to the workshop: ID = largest + 1 under the table's lock.
// columns: column name -> value (WorkerCode included). A code that another
// computer took in the meantime, or a value the server's checks refuse, is
// shown with its message, writes nothing and ends in EAbort. Answers the new ID.
qint64 Insert(TADOConnection& conn, qint64 kargahCode, const SqlParams& columns);
// Writes the columns of person id; a taken code raises as Insert does.
void Update(TADOConnection& conn, qint64 id, const SqlParams& columns);

}  // namespace PersonelRows
