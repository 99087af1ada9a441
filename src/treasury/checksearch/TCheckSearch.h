#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "db/SqlParams.h"

class TDMMain;
class TMainClass;
class TfrmCheckCycle;
class TfrmCheckSearch;

// The check search: quick search while typing row, Sayad number or check
// number, a full search with amount, dates and owner account, and the history
// of a found check (its data and one line per voucher that touched it). In the
// one-account mode it opens filled with that account's checks.
class TCheckSearch : public QObject {
  Q_OBJECT
 public:
  explicit TCheckSearch(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TCheckSearch() override;

  QPointer<TfrmCheckSearch> frmCheckSearch;
  QPointer<TfrmCheckCycle> frmCheckCycle;
  bool bSingleAccount = false;
  QString sKCode = QStringLiteral("0"), sMCode = QStringLiteral("0"), sT1Code = QStringLiteral("0"),
          sT2Code = QStringLiteral("0"), sHName;
  bool bDaryaftCheck = false;
  // The text every search extends and its values.
  QString sMainSQL;
  SqlParams MainParams;

  void OrgenizeFormForOneAccount(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2,
                                 const QString& sHName);
  // The window, modal.
  void ShowCheckSearch(bool bSingleAccount);
  // The same up to the prepared window, not shown.
  void OpenSearch(bool bSingleAccount);

  void SearchAuto();
  void SearchComplete();
  // The history of the current check, modal; OpenDetails prepares it only.
  void ShowDetails();
  bool OpenDetails();
  // The history's print (preview, or the designer with bPreview false).
  bool Print(bool bPreview);
  void ShowAdvanced(bool bShow);

  TDMMain& dm() const;

 private:
  void run(const QString& sql, const SqlParams& params);
  TDMMain* m_dm;
};

namespace CheckSearchEntries {
// The menu's check search and the account activity's check list.
void Install(TMainClass* main);
}
