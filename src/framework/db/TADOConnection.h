#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "db/DbErrors.h"

struct pg_conn;

// A message the server sent beside a statement's result (WARNING and above,
// as the session's client_min_messages lets through).
struct TDbNotice {
  QString severity;  // "WARNING", "NOTICE"...
  QString sqlState;
  QString message;
  QString detail;
};

// Stand-in for an ADO connection: one libpq session with a PostgreSQL
// database. Closing and opening again re-points it. Statements run through
// TADO, TADOQuery, TServerCall and TTransaction (see db/README.md).
class TADOConnection : public QObject {
  Q_OBJECT
 public:
  struct Params {
    QString host;  // empty: this computer; a path: the folder of the server's socket
    int port = 5432;
    QString user;
    QString password;
    QString database;
    QStringList searchPath;  // schemas put first on the search path
    int connectTimeoutSeconds = 10;
    // What the server's logs and activity lists show for the session.
    QString applicationName = QStringLiteral("Kelvaro");
  };

  explicit TADOConnection(QObject* parent = nullptr);
  ~TADOConnection() override;

  // Opens with the given parameters; an open connection is closed first.
  // On failure returns false and fills error.
  bool open(const Params& params, TDbError* error = nullptr);
  void close();
  // True from a successful open until close (also after the server went away:
  // the next statement then reports the lost connection).
  bool connected() const;

  // Schemas to put first on the search path at the next open.
  void setSearchPath(const QStringList& schemas) { m_params.searchPath = schemas; }
  const Params& params() const { return m_params; }
  QString databaseName() const { return m_params.database; }
  QString connectionName() const { return m_name; }

  // libpq's session, for the data layer (src/framework/db) only; null when closed.
  pg_conn* handle() const;
  // Counts every open: a cursor or prepared statement of an older session is gone.
  quint64 generation() const { return m_generation; }
  // Requests sent and answered on this connection since it was made
  // (a pipeline of several statements counts once).
  quint64 roundTrips() const { return m_roundTrips; }

  // Where the server's warnings go; by default the program's log (stderr).
  using NoticeHandler = std::function<void(const TDbNotice&)>;
  void setNoticeHandler(NoticeHandler h) { m_noticeHandler = std::move(h); }

 private:
  friend class PgExec;
  struct Prepared;
  static void noticeReceiver(void* arg, const struct pg_result* res);

  QString m_name;
  Params m_params;
  pg_conn* m_conn = nullptr;
  quint64 m_generation = 0;
  quint64 m_roundTrips = 0;
  NoticeHandler m_noticeHandler;
  std::unique_ptr<Prepared> m_prepared;
};
