#pragma once
#include <QObject>
#include <QString>

#include "db/SqlParams.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"

class QComboBox;

// Where the program's own database instance is reached.
struct TInstanceSettings {
  QString server;  // "SERVERNAME": empty means this computer
  int port = 5433;
  QString login = QStringLiteral("SA");
};

// The program's one SQL access service.
class TADO : public QObject {
  Q_OBJECT
 public:
  explicit TADO(QObject* parent = nullptr) : QObject(parent) {}

  // Password of the program's login; assigned once at start-up from the settings.
  QString SQLSYSTEMADMIN;
  // Built-in default of that password; a setting overrides it.
  static QString defaultSystemPassword();
  // The installation's setting ("Connection/PASSWORD" of the settings file) or the default.
  static QString configuredSystemPassword();

  // Reads rows into the caller's dataset. Errors go to the caller.
  void FillADOQuery(TADOQuery& query, const QString& sql, TADOConnection& conn,
                    const SqlParams& params = {});
  // Reads the rows of a report over a server function whose conditions depend
  // on the values (an account part of 0 or an empty date drops one): in a
  // transaction of its own (a savepoint inside an open one) that plans the
  // statement for these values every time, never with a plan kept for the
  // text, and lets its sorts use workMem ("64MB"; empty: the server's).
  void FillReportQuery(TADOQuery& query, const QString& sql, TADOConnection& conn, const SqlParams& params,
                       const QString& workMem = QString());
  // Runs one statement, discarding any rows. Errors go to the caller.
  void ExecuteSQLCmd(const QString& sql, TADOConnection& conn, const SqlParams& params = {});

  // Opens a database of the program's own instance with its login. Shows a plain
  // message and returns false on any failure.
  bool _ConnectToTolvaneINSTANCE_DB_withSA(TADOConnection& conn, const QString& dbName);
  // Opens a database with the caller's login on the server named in the registry.
  bool SQLOpenConnection(TADOConnection& conn, const QString& userName, const QString& password,
                         const QString& dbName);

  // Connection parameters for a database of the own instance (no message, no open).
  TADOConnection::Params instanceParams(const QString& dbName) const;
  static TInstanceSettings readInstanceSettings();

  static QString _ReadSERVER_NAME();
  static void _WriteSERVER_Name(const QString& sSRVName);
  static QString GetServerName();
  static QString GET_Registray_StringValue(const QString& sAddress, const QString& sKey);
  static void SET_Registray_StringValue(const QString& sAddress, const QString& sKey, const QString& sValue);

  // Fills a combo box with one field of a table. Table and field come from the
  // program's own constants and are quoted as identifiers.
  void ComboFill(QComboBox* cmbo, const QString& sTable, TADOConnection& conn, const QString& sField);

  // Quotes an identifier ("a.b" becomes "a"."b").
  static QString quoteIdentifier(const QString& name);
  // One name quoted whole, dots included (a schema named with a dot).
  static QString quoteIdentifierPart(const QString& part);
};
