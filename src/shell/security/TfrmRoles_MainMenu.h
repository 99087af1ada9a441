#pragma once
#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QLabel;
class QMenu;
class QPushButton;
class TDBGrid;
class TUsers;

// The rights of one user on the main menu's top-level entries.
class TfrmRoles_MainMenu : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmRoles_MainMenu(TUsers* owner, const QString& sUserID, const QString& sUserName, QWidget* parent = nullptr);

  QString smyUserID;
  QLabel* pnlHeader;
  TDBGrid* DBGridList;
  TADOQuery ADOQRolesMain;
  QPushButton* btnGRANT;
  QPushButton* btnNOT_GRANT;
  QPushButton* btnOpen;
  QAction* popDeatil;

  // Reads the entries again and stays on the same row.
  void RefreshRoles();

 public slots:
  void btnGRANTClick();
  void btnNOT_GRANTClick();
  void btnOpenClick();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void placeOpenButton();
  TUsers* m_owner;
};
