#pragma once
#include <QIcon>
#include <QList>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseTolvane.h"
#include "mobile/TMobileTypes.h"
#include "net/THttpChannel.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class TDBGrid;
class TMobile;

// The web service window: the history of uploads, the connection state, and
// the commands of its owner TMobile (upload, users, registration and login,
// settings, dashboard). It closes only while no upload runs.
class TfrmMobile : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmMobile(TMobile* owner, QWidget* parent = nullptr);
  ~TfrmMobile() override;

  TMobile* Owner;

  QWidget* pnlHeader;
  QLabel* lblHeader;
  QToolButton* sbtnSetting;
  QToolButton* sbtnWebSite;
  QToolButton* sbtnConnection;  // the state's picture; hidden until the first state
  QWidget* pnlWaiting;
  QProgressBar* ActivityIndicator;

  TADOQuery ADOQList;  // the upload history (TMobile::Initialize fills it)
  TDBGrid* DBGridList;

  QWidget* pnlProgressBar;  // shown during an upload
  QLabel* lblTitle;
  QProgressBar* ProgBarMain;

  QWidget* pnlFooter;
  QPushButton* btnSendData;
  QPushButton* btnAddUser;

  QMenu* PopupMain;
  QAction* popRegisterDevice;  // Ctrl+F2
  QAction* popError;           // Ctrl+F3
  QAction* popExit;            // Esc

  THttpChannel* NetHTTPClientMain;            // the health check, asynchronous
  THttpChannel* NetHTTPClient_CheckInterNet;  // the internet check, asynchronous
  THttpChannel* NetHTTPClient_SendData;       // login, registration, refresh, device; synchronous

  // Pictures by position: the states (MobileStatusIconPosition), 5 settings,
  // 6 users, 9 upload, 10 the web site.
  QList<QIcon> ImageListButtons;
  // 0 the error picture, 1 the success picture.
  QList<QIcon> ImageListStatus;

  // The state's picture on the connection button.
  void ShowStatusIcon(TStatusOfConnection state);
  // The ErrorMessage of the current history row; empty when there is none.
  QString CurrentErrorMessage() const;
  // Puts CurrentErrorMessage() on the clipboard.
  void popErrorClick();
  // Asks to close: true when the window may close now (no upload runs).
  bool FormCloseQuery();

 public slots:
  void reject() override;

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void NetHTTPClientMainRequestCompleted(const THttpReply& reply);
  void NetHTTPClientMainRequestError(const THttpReply& reply);
  void NetHTTPClient_CheckInterNetAnswered();
  void NetHTTPClient_CheckInterNetRequestError(const THttpReply& reply);
};
