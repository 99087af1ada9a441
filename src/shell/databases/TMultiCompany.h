#pragma once
#include <QObject>
#include <QString>

#include "db/TADOQuery.h"

class TDMMain;
class TfrmSelectCompany;

// The company list: which company lives in which database. Reads and writes
// "tbl_Companies" on the data module's company-list connection.
class TMultiCompany : public QObject {
  Q_OBJECT
 public:
  // dm: null means the program-wide DMMain.
  explicit TMultiCompany(QObject* parent = nullptr, TDMMain* dm = nullptr);
  ~TMultiCompany() override;

  // True when the list has a row.
  bool CheckIs_Multi_Company();
  // The next company number as text, at least two digits ("02", "11").
  QString GET_MAXID();

  // Prunes the list, then shows it. bList True: for managing only (no enter
  // button). Out-values: the trimmed DBName and CompanyName of the highlighted
  // row (empty with an empty list). Answers the dialog's answer.
  bool Show_CompanyList(bool bList, QString& DBName, QString& CompanyName);

  // Deletes the rows whose database the server lacks. Nothing is deleted when
  // the server cannot be asked, or while another computer is adding a company.
  void DeleteCompany_IfDBNotExist();

  // Button "new": asks name and comment, then CreateCompany.
  void NEWCo();
  // Button "edit": the highlighted row's name and comment.
  void EditCo();

  // Adds a company: registers the first company when the list is empty, takes
  // the next number and row under a lock shared by every computer, then makes
  // its database. An empty name, or the server refusing the row for another's
  // work at the same moment, is told with its message (nothing made): answers
  // an empty text then. Answers the new database name.
  QString CreateCompany(const QString& companyName, const QString& comment);
  // Changes a row's name and comment (never to an empty name); the database
  // name never changes. The first company shown without its row (see
  // LoadList) joins the list under them.
  void UpdateCompany(int id, const QString& companyName, const QString& comment);

  // The rows shown by the dialog ("SELECT * FROM tbl_Companies"). While the
  // list is managed from the menu and has no row, the first company, which is
  // the one open then, shows as row 1 under its own name.
  TADOQuery ADOQCompanies;
  void LoadList();

  // The list dialog while it is shown.
  TfrmSelectCompany* frmSelectCompany = nullptr;

 private:
  TDMMain& dm() const;
  // The running company's own name as its database holds it now.
  QString runningCompanyName();
  TDMMain* m_dm;
  bool m_managing = false;  // the list was opened from the menu, a company is open
};

// The instance whose list dialog is open.
extern TMultiCompany* MultiCompany_OBJ;
