// The connection settings dialog.
#include <QLineEdit>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/RefusalMessage.h"
#include "mobile/TMobile.h"
#include "mobile/TfrmMobile.h"
#include "mobile/TfrmMobileSetting.h"

namespace {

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
  // the address is the company's, for every user's uploads
  if (!Granted(QString::fromLatin1(kRoleConnection))) return;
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
  // the dialog confirms only what makes a URL
  QString url, why;
  if (!TfrmMobileSetting::ServerUrl(frmMobileSetting->edIP->text(), frmMobileSetting->edPort->text(), &url, &why)) {
    dm().MainGUIFun.Alarm(why, ErrorMsg);
    return;
  }
  TADOConnection& conn = dm().MainADOConnection;
  // the dialog is closed: a refusal says nothing was recorded, and the address stays the old one
  if (!RefusalMessage::Written(DbWork::Record, [&] {
        TTransaction tx(conn);
        dm().MainADOFun.ExecuteSQLCmd(QString::fromLatin1(kSettingLockSql), conn);
        dm().MainADOFun.ExecuteSQLCmd(QString::fromLatin1(kSaveUrlSql), conn,
                                      {{QStringLiteral("UrlTolvaneReport"), url}});
        tx.Commit();
      }))
    return;
  sMainURL = url;
  // the state shown was the old address's: ask the new one
  if (FFormMobile) {
    SetStatusConn(scTryConnecting);
    IsServerConnected();
  }
}
