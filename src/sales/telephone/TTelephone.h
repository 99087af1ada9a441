#pragma once
#include <QPointer>

#include "db/SqlParams.h"
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TEditBox;
class TfrmTelephoneFields;

// The parties book list: account parties and free contacts, the address of
// the current row below the grid.
class TfrmTelephone : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmTelephone(TBaseEntity* owner);

  QWidget* pnlAddressShow;
  QLabel* lblAddressShow;
  QAction* btnExcel;
  QAction* btnFilter;
  QAction* btnReFilter;
  QAction* popAccountCard;
  QAction* N1;
  QAction* N2;
  TEditBox* edName;
  TEditBox* edTelephone;
  TEditBox* edMobile;
  TEditBox* edEmail;
  TEditBox* edComment;
  TEditBox* edAddress;
  QPushButton* btnProperties;

  void btnOKClick() override;
  void btnCancelClick() override;

 protected:
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;

 private:
  void showAddress();
};

// The parties book (telephone book). Rows come from FUN_ACC_Telephone(): an
// ID of 0 is an account party, whose contact data lives on its floating
// detail account; any other ID a free contact of tbl_Telephone.
class TTelephone : public TBaseEntity {
  Q_OBJECT
 public:
  explicit TTelephone(QObject* parent = nullptr);
  ~TTelephone() override;

  QPointer<TfrmTelephoneFields> FormFilterFields;
  QString sSQLMain;
  QString sSQLFilter;
  SqlParams FilterParams;  // the bound values of sSQLFilter
  QStringList FilterValues;  // the custom-field values of the last filter
  bool bFilterAccounts = true;
  bool bFilterContacts = true;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

  void Button_ExportToExcel();
  void Button_Filter();
  void Button_ReFilter();
  void Button_SetFields();
  void Button_SetLabelName();
  void Pop_AccountCad();

  // The custom-field titles of the book ("T" in tbl_Labels).
  static QStringList FieldTitles();
  // The Excel captions: the eight fixed ones, then the ten titles.
  static QStringList ExcelCaptions();

 private:
  TfrmTelephone* f() const { return form<TfrmTelephone>(); }
  // Fills the list with the main query, the filter and the extra condition.
  void openList(const QString& extra = QString(), const SqlParams& extraParams = {});
  bool currentIsAccount() const;
  QString current(const char* field) const;
  // Runs one write; a database error is shown, and the panel kept.
  bool write(const QString& sql, const SqlParams& p);
  // Re-reads the list and stands on the row number again.
  void refillAt(int row);
};
