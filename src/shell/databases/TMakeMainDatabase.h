#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TADOConnection;
class TDMMain;

// Makes the installation's databases on the server: the fixed ones when they
// are missing, and the database of a new company. "Restoring" a database here
// means creating it and running the scripts installed in "NULLSQL"; a company
// database then gets its starter chart (NewCompanyStarter.h).
class TMakeMainDatabase : public QObject {
  Q_OBJECT
 public:
  // dm: the data module whose SQL service (and login password) is used; null
  // means the program-wide DMMain.
  explicit TMakeMainDatabase(QObject* parent = nullptr, TDMMain* dm = nullptr);

  // Creates "TolvaneSoftDB" and "TolvaneSoftCompanies" when the server lacks
  // them (the scratch schema comes with every company database). When the
  // server cannot be reached, the server-address dialog opens with its warning
  // and the end of the program is requested: answers False.
  bool MakeDatabase();

  // Creates a company database of that name unless it exists. A failure shows
  // the server's text in the plain message box. True when the database exists
  // afterwards. bMustBeNew: a database found under the name is not taken for
  // the company's (refused with the server's "already exists" text).
  bool MakeNewCompanyDB(const QString& s_DBName, bool bMustBeNew = false);

  // What runs when the server cannot be reached at start-up; by default the
  // launcher's server-address dialog with its warning line.
  std::function<void()> OnServerUnreachable;

  // Opens a private connection to the maintenance database with the program's
  // login. With showErrors the connection's own plain messages show.
  static bool OpenMaster(TDMMain& dm, TADOConnection& conn, bool showErrors);
  // Which of the names are databases of the server (one query).
  static QStringList ExistingDatabases(TADOConnection& master, const QStringList& names);
  static bool DatabaseExists(TADOConnection& master, const QString& name);

 private:
  TDMMain& dm() const;
  // Creates one database from the scripts (a company's with its starter
  // chart); throws on failure, leaving no database behind.
  void restore(TADOConnection& master, const QString& name, bool companyKind);
  TDMMain* m_dm;
};
