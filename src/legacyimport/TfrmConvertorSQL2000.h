#pragma once
#include <QPointer>
#include <functional>
#include <memory>

#include "db/TADOConnection.h"
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QFrame;
class TEnteghalData;
class TDMMain;

// The legacy import's dialog: the older databases on the program's server
// ("db_" followed by the year), a status line, six step panels that appear as
// their steps end, and a progress bar. The import itself runs in the worker
// TEnteghalData; once started, the confirm button is never enabled again, so
// one dialog runs at most one import.
class TfrmConvertorSQL2000 : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmConvertorSQL2000(QWidget* parent = nullptr, TDMMain* dm = nullptr);
  ~TfrmConvertorSQL2000() override;

  // The older program's login on the server and its password (a setting,
  // "SQL2000/PASSWORD" of the settings file, with the older program's default).
  static QString LegacyLogin();
  static QString LegacyPassword();

  TADOConnection Connection_SQL2000;
  QComboBox* cmboSQL2000;
  QLabel* lbProgg;
  QProgressBar* ProgressBar;
  QFrame* pnlHesab;
  QFrame* pnlGoods;
  QFrame* pnlFactors;
  QFrame* pnlDocument;
  QFrame* pnlChecks;
  QFrame* pnlMovadian;

  // Lists the older databases of the program's server (asked with the
  // program's own login) and tries the older program's login on them. When
  // there is none, the company holds documents, or that login is refused, the
  // start command stays disabled and the status line says which.
  void ConnectToSQL2000_GetSALMALI();
  // Why the import cannot start; empty when it can.
  QString StartRefusal() const { return m_refusal; }

  // The texts of the dialog.
  static QString MsgNoOlderDatabase();
  static QString MsgLoginRefused();
  // The question before the company's data is replaced, naming what goes.
  static QString MsgAskContinue(const QString& year);
  // True from the start of the import until the dialog has heard its end.
  bool Running() const;
  // The worker of the import now running (tests); null otherwise.
  TEnteghalData* Worker() const { return m_worker.get(); }
  // Test hook handed to the worker (TEnteghalData::AfterStep).
  std::function<void(int step)> WorkerAfterStep;

 public slots:
  void btnOKClick() override;
  void btnCancelClick() override;
  // The end of the import, called by the worker on this thread.
  void closeprog();
  void ShowError(const QString& sErrorMessage);

 signals:
  // The worker has ended (committed, rolled back or stopped).
  void importEnded();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void workerFinished();
  // Opens conn; on failure answers false with why (refused: the login was refused).
  bool tryOpenLegacy(TADOConnection& conn, const QString& dbName, QString& why, bool& refused);
  // Why the import of dbName cannot start: what the company holds first, then
  // the older program's login (tried only then); empty, with dbName open on
  // Connection_SQL2000, when it can. lasting: false for a server that did not
  // answer, which refuses this try only.
  QString startRefusal(const QString& dbName, bool& lasting);
  void showRefusal();
  // Asks a running import to stop; the dialog closes once it has ended.
  bool stopBeforeClosing();
  TDMMain& dm() const;

  TDMMain* m_dm;
  std::unique_ptr<TEnteghalData> m_worker;
  bool m_closeWhenEnded = false;
  bool m_running = false;
  QString m_caption;
  QString m_refusal;
};

// The dialog while it is open (the launcher's form variable).
extern TfrmConvertorSQL2000* frmConvertorSQL2000;
