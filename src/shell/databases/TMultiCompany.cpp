/*
 * Keeps the list of companies in tbl_Companies in step with the databases on the server, and runs
 * the dialogs that choose, add and edit them. Show_CompanyList prunes rows whose database is gone,
 * loads the list and opens the selection dialog; NEWCo and EditCo then work on that open dialog
 * and reload the shared ADOQCompanies query after a change. Writers of the list take the
 * kCompanyList lock first, so that computers sharing the server do not pick the same number or
 * remove a row whose database is still being made. An empty list is a normal state: it means that
 * only the first company is in use.
 */
#include "databases/TMultiCompany.h"

#include <QSet>

#include "core/Exceptions.h"
#include "databases/AdvisoryLock.h"
#include "databases/DatabaseNames.h"
#include "databases/TMakeMainDatabase.h"
#include "databases/TfrmNEWCompamyDB.h"
#include "databases/TfrmSelectCompany.h"
#include "controls/TEditBox.h"
#include <QPushButton>
#include "db/TADOConnection.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"

TMultiCompany* MultiCompany_OBJ = nullptr;

TMultiCompany::TMultiCompany(QObject* parent, TDMMain* dm) : QObject(parent), m_dm(dm) {}

TMultiCompany::~TMultiCompany() {
  // Cleared only when it still points here, so that destroying one object does not unhook another.
  if (MultiCompany_OBJ == this) MultiCompany_OBJ = nullptr;
}

TDMMain& TMultiCompany::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

bool TMultiCompany::CheckIs_Multi_Company() {
  TADOQuery q;
  // One row is enough to answer, so the query stops at the first. An empty table means that the
  // first company runs without being listed.
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_Companies LIMIT 1"),
                               dm().Companies_ADOConnection);
  return !q.IsEmpty();
}

QString TMultiCompany::GET_MAXID() {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(ID),0)+1 AS NextRecord FROM tbl_Companies"),
                               dm().Companies_ADOConnection);
  // The highest ID plus one, padded to two digits: an empty table gives "01", a highest ID of 3
  // gives "04", and 9 gives "10". Gaps below the highest ID are not filled.
  QString id = q.FieldByName(QStringLiteral("NextRecord")).AsString();
  if (id.size() == 1) id.prepend(QLatin1Char('0'));
  return id;
}

void TMultiCompany::LoadList() {
  // start-up opens the first company without a row while the list is empty
  const QString first = m_managing ? runningCompanyName() : QString();
  // The second half of the union supplies a substitute row with ID 1 for the unlisted first
  // company, only while managing and only while the table is empty. Outside managing an empty
  // table loads as an empty list. The row is not stored; UpdateCompany inserts it once it is
  // edited.
  dm().MainADOFun.FillADOQuery(
      ADOQCompanies,
      QStringLiteral("SELECT ID, CompanyName, DBName, Comment FROM tbl_Companies "
                     "UNION ALL SELECT 1, :name::varchar, :db::varchar, NULL::varchar "
                     "WHERE :unlisted::boolean AND NOT EXISTS (SELECT 1 FROM tbl_Companies) ORDER BY ID"),
      dm().Companies_ADOConnection,
      {{QStringLiteral("name"), first.isEmpty() ? DatabaseNames::FirstCompany() : first},
       {QStringLiteral("db"), DatabaseNames::FirstCompany()},
       {QStringLiteral("unlisted"), m_managing}});
}

void TMultiCompany::DeleteCompany_IfDBNotExist() {
  TADOConnection master;
  if (!TMakeMainDatabase::OpenMaster(dm(), master, false)) return;  // cannot tell which are gone
  TADOConnection& list = dm().Companies_ADOConnection;
  // A company being added has its row before its database; wait for no one.
  AdvisoryLock lock(list, AdvisoryLock::kCompanyList, true);
  if (!lock.Held()) return;
  TADOQuery rows;
  dm().MainADOFun.FillADOQuery(rows, QStringLiteral("SELECT ID, DBName FROM tbl_Companies"), list);
  QStringList names;
  // Trimmed here and again in the comparison below, so that stray spaces in a stored name do not
  // make an existing database look gone.
  for (rows.First(); !rows.Eof(); rows.Next()) names << rows.FieldByName(QStringLiteral("DBName")).AsString().trimmed();
  const QStringList found = TMakeMainDatabase::ExistingDatabases(master, names);
  const QSet<QString> existing(found.begin(), found.end());
  QVariantList gone;
  // A second pass over the same rows collects the IDs to delete. If the server has "A" and "C"
  // while the rows name "A", "B" and "C", only the ID of "B" is collected.
  for (rows.First(); !rows.Eof(); rows.Next())
    if (!existing.contains(rows.FieldByName(QStringLiteral("DBName")).AsString().trimmed()))
      gone << rows.FieldByName(QStringLiteral("ID")).AsInteger();
  if (gone.isEmpty()) return;
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("DELETE FROM tbl_Companies WHERE ID = ANY(:ids::int[])"), list,
                                {{QStringLiteral("ids"), gone}});
}

QString TMultiCompany::runningCompanyName() {
  QString name;
  // The open company's own record comes first because it holds the present name; the report title
  // is the fallback. Both may be blank, so callers put the first company's database name in place
  // of an empty answer.
  if (dm().MainADOConnection.connected()) {
    TADOQuery q;
    dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT CompanyName FROM tbl_Company LIMIT 1"),
                                 dm().MainADOConnection);
    if (!q.IsEmpty()) name = q.FieldByName(QStringLiteral("CompanyName")).AsString().trimmed();
  }
  return name.isEmpty() ? dm().sCompamy_Name_ReportTitle.trimmed() : name;
}

QString TMultiCompany::CreateCompany(const QString& companyName, const QString& comment) {
  // every company is listed under a name
  if (!TfrmNEWCompamyDB::NameAccepted(companyName)) return QString();
  TADOConnection& list = dm().Companies_ADOConnection;
  // The server is asked which names are taken; without it no name is safe.
  TADOConnection master;
  // Opened before the lock and the transaction, so an unreachable server ends the call with
  // nothing recorded.
  if (!TMakeMainDatabase::OpenMaster(dm(), master, true)) return QString();
  QString dbName;
  QStringList strays;
  {
    // Held until the database exists, so that no other computer takes the same
    // number or prunes the row in between.
    AdvisoryLock lock(list, AdvisoryLock::kCompanyList);
    // the dialog is closed: a refusal of the row says nothing was recorded
    const bool listed = RefusalMessage::Written(DbWork::Record, [&] {
      // The advisory lock belongs to the session and not to this transaction, so the commit below
      // does not release it. The row of the first company and that of the new one are stored
      // together or not at all.
      TTransaction tr(list);
      // Runs on the same connection as the inserts. GET_MAXID below therefore already sees the row
      // with ID 1, and the first company added to an empty list is offered number 2.
      if (!CheckIs_Multi_Company()) {
        // The first company was in use without a row; it joins the list, under
        // its name as it stands now (set since start-up, maybe), never blank.
        QString name = runningCompanyName();
        if (name.isEmpty()) name = DatabaseNames::FirstCompany();
        dm().MainADOFun.ExecuteSQLCmd(
            QStringLiteral("INSERT INTO tbl_Companies (ID, CompanyName, DBName) VALUES (1, :name, :db)"), list,
            {{QStringLiteral("name"), name}, {QStringLiteral("db"), DatabaseNames::FirstCompany()}});
      }
      // A database under the next name that no row lists is someone else's:
      // it is neither read nor changed, and the next free number is taken.
      int id = GET_MAXID().toInt();
      // With next ID 4, and "04" already on the server but "05" free, the name ending in "04" goes
      // to strays and the company gets ID 5 with the name ending in "05". ID and database number
      // thus stay equal. Padding does not shorten longer numbers: 100 stays "100".
      for (;; ++id) {
        dbName = DatabaseNames::Company(QString::number(id).rightJustified(2, QLatin1Char('0')));
        if (!TMakeMainDatabase::DatabaseExists(master, dbName)) break;
        strays << dbName;
      }
      dm().MainADOFun.ExecuteSQLCmd(
          QStringLiteral("INSERT INTO tbl_Companies (ID, CompanyName, Comment, DBName) "
                         "VALUES (:id, :name, :comment, :db)"),
          list,
          {{QStringLiteral("id"), id},
           {QStringLiteral("name"), companyName.trimmed()},
           {QStringLiteral("comment"), comment},
           {QStringLiteral("db"), dbName}});
      tr.Commit();
    });
    if (!listed) return QString();
    TMakeMainDatabase maker(nullptr, &dm());
    // The flag turns a database that appeared under this name after the check above into a
    // failure, instead of adopting its contents as the new company's. This still runs inside the
    // scope of the list lock, since the row is committed but its database does not exist yet.
    maker.MakeNewCompanyDB(dbName, true);
  }
  if (!strays.isEmpty())
    MessageService::alarm(QStringLiteral("پایگاه داده %1 روی سرور وجود دارد ولی در لیست شرکت ها نیست؛ به آن دست "
                                         "زده نشد و شرکت جدید در پایگاه داده %2 ساخته شد.")
                              .arg(strays.join(QStringLiteral("، ")), dbName),
                          WarrningMsg);
  return dbName;
}

void TMultiCompany::UpdateCompany(int id, const QString& companyName, const QString& comment) {
  if (!TfrmNEWCompamyDB::NameAccepted(companyName)) return;
  TADOConnection& list = dm().Companies_ADOConnection;
  // another computer may be adding the first rows at the same time
  AdvisoryLock lock(list, AdvisoryLock::kCompanyList);
  SqlParams params{{QStringLiteral("name"), companyName.trimmed()},
                   {QStringLiteral("comment"), comment},
                   {QStringLiteral("id"), id}};
  // An UPDATE would match nothing here, because the row shown by LoadList was never stored. The
  // check is made under the lock, so if another computer has meanwhile listed the first company,
  // the ordinary UPDATE below is used.
  if (id == 1 && !CheckIs_Multi_Company()) {
    // the first company, shown without its row, joins the list
    params.add(QStringLiteral("db"), DatabaseNames::FirstCompany());
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("INSERT INTO tbl_Companies (ID, CompanyName, Comment, DBName) VALUES (:id, :name, :comment, :db)"),
        list, params);
    return;
  }
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_Companies SET CompanyName = :name, Comment = :comment WHERE ID = :id"), list, params);
}

void TMultiCompany::NEWCo() {
  TfrmNEWCompamyDB dlg(frmSelectCompany);
  dlg.exec();
  if (!dlg.bResult) return;
  CreateCompany(dlg.edCompany->text(), dlg.edComment->text());
  // Reloaded whether or not a company was recorded. A new ID is above all earlier ones and the
  // list is sorted by ID, so the new company is the last row, which RefreshGrid is given as a
  // zero-based index.
  LoadList();
  if (frmSelectCompany) frmSelectCompany->RefreshGrid(ADOQCompanies.RecordCount() - 1);
}

void TMultiCompany::EditCo() {
  if (!frmSelectCompany || ADOQCompanies.IsEmpty()) return;
  const int row = frmSelectCompany->CurrentRow();
  if (row < 0) return;
  // The grid's row and the query's record share the same zero-based order, so this makes the
  // selected company the current record for the reads below, including that of the ID after the
  // dialog closes.
  ADOQCompanies.SetRecNo(row);
  TfrmNEWCompamyDB dlg(frmSelectCompany);
  dlg.edCompany->setText(ADOQCompanies.FieldByName(QStringLiteral("CompanyName")).AsString());
  dlg.edComment->setText(ADOQCompanies.FieldByName(QStringLiteral("Comment")).AsString());
  dlg.edDBName->setText(ADOQCompanies.FieldByName(QStringLiteral("DBName")).AsString());
  dlg.exec();
  if (!dlg.bResult) return;
  const int id = int(ADOQCompanies.FieldByName(QStringLiteral("ID")).AsInteger());
  // When the write is refused, the list and the selection stay as they were.
  if (!RefusalMessage::Written(DbWork::Record,
                               [&] { UpdateCompany(id, dlg.edCompany->text(), dlg.edComment->text()); }))
    return;
  LoadList();
  // An edit leaves the ID unchanged, and with it the place in the list, so the same row number is
  // selected again.
  frmSelectCompany->RefreshGrid(row);
}

bool TMultiCompany::Show_CompanyList(bool bList, QString& DBName, QString& CompanyName) {
  DBName.clear();
  CompanyName.clear();
  // Set before LoadList, which reads it to decide on the substitute row; later reloads from NEWCo
  // and EditCo use the same mode.
  m_managing = bList;
  // Pruned before loading, so that companies whose database was found missing are not offered.
  DeleteCompany_IfDBNotExist();
  LoadList();
  TfrmSelectCompany dlg(this);
  frmSelectCompany = &dlg;
  MultiCompany_OBJ = this;
  // Declared after dlg and so destroyed before it: both pointers are cleared while the dialog
  // still exists, also when an exception leaves this method.
  struct Reset {
    TMultiCompany* self;
    ~Reset() {
      self->frmSelectCompany = nullptr;
      if (MultiCompany_OBJ == self) MultiCompany_OBJ = nullptr;
    }
  } reset{this};
  dlg.btnEnterDB->setVisible(!bList);
  dlg.RefreshGrid(0);
  dlg.exec();
  // The outputs are filled from the selected row even when the dialog was not confirmed, so the
  // caller must go by the returned value. With no row selected both stay empty.
  const int row = dlg.CurrentRow();
  if (row >= 0 && row < ADOQCompanies.RecordCount()) {
    ADOQCompanies.SetRecNo(row);
    DBName = ADOQCompanies.FieldByName(QStringLiteral("DBName")).AsString().trimmed();
    CompanyName = ADOQCompanies.FieldByName(QStringLiteral("CompanyName")).AsString().trimmed();
  }
  return dlg.bResult;
}
