#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// Stand-in for an ADO connection: one named Qt SQL connection to a PostgreSQL
// database. Closing and opening again re-points it.
class TADOConnection : public QObject {
  Q_OBJECT
 public:
  struct Params {
    QString host;  // empty: this computer
    int port = 5432;
    QString user;
    QString password;
    QString database;
    QStringList searchPath;  // schemas put first on the search path
    int connectTimeoutSeconds = 10;
  };

  explicit TADOConnection(QObject* parent = nullptr);
  ~TADOConnection() override;

  // Opens with the given parameters; an open connection is closed first.
  // On failure returns false and fills error.
  bool open(const Params& params, QSqlError* error = nullptr);
  void close();
  bool connected() const;

  // Schemas to put first on the search path at the next open.
  void setSearchPath(const QStringList& schemas) { m_params.searchPath = schemas; }
  const Params& params() const { return m_params; }
  QString databaseName() const { return m_params.database; }
  QSqlDatabase db() const;
  QString connectionName() const { return m_name; }

 private:
  QString m_name;
  Params m_params;
};
