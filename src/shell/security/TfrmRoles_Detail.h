#pragma once
#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"
#include "security/TSecurity.h"

class QLabel;
class QPushButton;
class TDBGrid;
class TUsers;

// The rights of one user on the entries under one top-level entry: the entry
// as a whole, and for entries with separate rights view, new, edit and delete.
class TfrmRoles_Detail : public TfrmBaseDialog {
  Q_OBJECT
 public:
  TfrmRoles_Detail(TUsers* owner, const QString& sUserID, const QString& sParentTAG, const QString& sParentName,
                   QWidget* parent = nullptr);

  QString smyUserID;
  QString smyParentTAG;
  QLabel* pnlHeader;
  TDBGrid* DBGridList;
  TADOQuery ADOQRolesMain;
  QPushButton* btnGRANT;
  QPushButton* btnNOT_GRANT;
  QWidget* pnlGrantDetail;
  QPushButton* btnView;
  QPushButton* btnNEW;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QAction* N3;
  QAction* N4;

  // Reads the entries again and stays on the same row.
  void RefreshRoles();
  // The picture a cell of an icon column shows for a dataset row: 0 granted,
  // 1 not granted, by the rules the program itself follows.
  int IconIndex(int datasetRow, const QString& column) const;

 public slots:
  void btnGRANTClick();
  void btnNOT_GRANTClick();
  void btnViewClick();
  void btnNEWClick();
  void btnEditClick();
  void btnDeleteClick();

 private:
  void toggle(TGrant_Detail grant);
  void showGrantDetail();
  TUsers* m_owner;
};
