// The connection settings dialog.
#include <QLineEdit>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "mobile/TMobile.h"
#include "mobile/TfrmMobile.h"
#include "mobile/TfrmMobileSetting.h"

namespace {
const char* kEmptyAddress = "آدرس سرور و مسیر API خالی است!";

// The address goes to the lowest-ID row, which is made when there is none, so
// an address entered before the first sign-in is kept.
const char* kSaveUrlSql =
    "WITH v(url) AS (VALUES (:UrlTolvaneReport::text)),"
    " first AS (SELECT ID FROM tbl_MobileSetting ORDER BY ID LIMIT 1),"
    " upd AS (UPDATE tbl_MobileSetting AS m SET UrlTolvaneReport = v.url FROM first, v WHERE m.ID = first.ID"
    "         RETURNING m.ID)"
    " INSERT INTO tbl_MobileSetting (UrlTolvaneReport) SELECT url FROM v WHERE NOT EXISTS (SELECT 1 FROM first)";
}  // namespace

void TMobile::ShowMobileSettig() {
  struct DialogGuard {
    ~DialogGuard() {
      delete frmMobileSetting;
      frmMobileSetting = nullptr;
    }
  } guard;
  frmMobileSetting = new TfrmMobileSetting(FFormMobile);
  // the address is split at its last ":"; the front keeps the scheme
  const int colon = int(sMainURL.lastIndexOf(QLatin1Char(':')));
  frmMobileSetting->edIP->setText(colon >= 0 ? sMainURL.left(colon) : QString());
  frmMobileSetting->edPort->SetValue(colon >= 0 ? sMainURL.mid(colon + 1) : sMainURL);
  frmMobileSetting->exec();
  if (!frmMobileSetting->bResult) return;
  QString address = frmMobileSetting->edIP->text().trimmed();
  const QString port = frmMobileSetting->edPort->text().trimmed();
  if (address.isEmpty() || port.isEmpty()) {
    dm().MainGUIFun.Alarm(QString::fromUtf8(kEmptyAddress), ErrorMsg);
    return;
  }
  if (address.endsWith(QLatin1Char('/'))) address.chop(1);
  const QString url = address + QLatin1Char(':') + port;
  TADOConnection& conn = dm().MainADOConnection;
  TTransaction tx(conn);
  dm().MainADOFun.ExecuteSQLCmd(QString::fromLatin1(kSettingLockSql), conn);
  dm().MainADOFun.ExecuteSQLCmd(QString::fromLatin1(kSaveUrlSql), conn, {{QStringLiteral("UrlTolvaneReport"), url}});
  tx.Commit();
  sMainURL = url;
}
