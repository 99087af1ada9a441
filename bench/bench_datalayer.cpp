// The data layer against the one it replaced, in the same run on the same
// server: 10,000 small parameterised selects and 10,000 single-row inserts
// through TADOQuery on one connection, and the same through Qt's PostgreSQL
// driver the way the former TADOQuery drove it (a QSqlQuery per statement,
// prepare, bind by name, exec, rows read). Qt SQL is used here only, as the
// reference.
//
// Round trips are counted from the server's statement log (every statement
// the session sent is one request and one answer; the old driver's PREPARE,
// EXECUTE and DEALLOCATE are three) and, for the new layer, also by the
// connection's own counter. Times are taken with statement logging off.
//   bench_datalayer --conn DIR/conn.env --database NAME [--count 10000] [--repeat 3]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"

namespace {

struct Server {
  TADOConnection::Params sa;  // the program's login
  QString socket;             // for the superuser, who switches statement logging
  QString log;                // the server's log file
};

[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qPrintable(what));
  std::exit(1);
}

Server readServer(const QString& connFile, const QString& database) {
  Server s;
  QFile f(connFile);
  if (!f.open(QIODevice::ReadOnly)) fail("cannot read " + connFile);
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString k = line.left(eq), v = line.mid(eq + 1);
    if (k == "host") s.sa.host = v;
    else if (k == "port") s.sa.port = v.toInt();
    else if (k == "user") s.sa.user = v;
    else if (k == "password") s.sa.password = v;
    else if (k == "socket") s.socket = v;
  }
  s.sa.database = database;
  s.log = QFileInfo(connFile).absolutePath() + "/server.log";
  return s;
}

void run(TADOConnection& c, const QString& sql, const SqlParams& p = {}) {
  try {
    TADO().ExecuteSQLCmd(sql, c, p);
  } catch (const Exception& e) {
    fail(sql + ": " + e.message());
  }
}

// Statement logging for the database's new sessions, through the superuser.
void setLogging(const Server& s, bool on) {
  TADOConnection su;
  TADOConnection::Params p;
  p.host = s.socket;
  p.port = s.sa.port;
  p.user = "postgres";
  p.database = "postgres";
  TDbError err;
  if (!su.open(p, &err)) fail("superuser: " + err.text());
  run(su, QStringLiteral("ALTER DATABASE %1 SET log_statement = '%2'")
              .arg(TADO::quoteIdentifier(s.sa.database), on ? "all" : "none"));
}

// ---- the two layers, one session each

const QString kSelect = QStringLiteral("SELECT id, name, amount FROM bench_dl WHERE id = :id");
const QString kInsert = QStringLiteral("INSERT INTO bench_dl_ins (id, name, amount) VALUES (:id, :name, :amount)");

struct Layer {
  virtual ~Layer() = default;
  virtual qint64 pid() = 0;
  // Runs the statement with its values and reads its rows; the number of rows.
  virtual int open(const QString& sql, const QList<QPair<QString, QVariant>>& values) = 0;
};

struct NewLayer : Layer {
  TADOConnection conn;
  explicit NewLayer(const Server& s) {
    TDbError err;
    if (!conn.open(s.sa, &err)) fail(err.text());
  }
  qint64 pid() override {
    TADOQuery q;
    q.Open(conn, "SELECT pg_backend_pid()");
    return q.Value(0, 0).toLongLong();
  }
  int open(const QString& sql, const QList<QPair<QString, QVariant>>& values) override {
    SqlParams p;
    for (const auto& v : values) p.add(v.first, v.second);
    TADOQuery q;
    q.Open(conn, sql, p);
    return q.RecordCount();
  }
};

// What the former TADOQuery::Open did with Qt's driver.
struct OldLayer : Layer {
  QString name = QStringLiteral("bench-qpsql");
  QSqlDatabase db;
  explicit OldLayer(const Server& s) {
    db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(s.sa.host);
    db.setPort(s.sa.port);
    db.setUserName(s.sa.user);
    db.setPassword(s.sa.password);
    db.setDatabaseName(s.sa.database);
    if (!db.open()) fail("QPSQL: " + db.lastError().text());
  }
  ~OldLayer() override {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
  }
  qint64 pid() override {
    QSqlQuery q(db);
    q.exec("SELECT pg_backend_pid()");
    q.next();
    return q.value(0).toLongLong();
  }
  int open(const QString& sql, const QList<QPair<QString, QVariant>>& values) override {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) fail(q.lastError().text());
    for (const auto& v : values) q.bindValue(":" + v.first, v.second);
    if (!q.exec()) fail(q.lastError().text());
    const int n = q.record().count();
    QVector<QVector<QVariant>> rows;
    if (q.isSelect())
      while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) row[i] = q.value(i);
        rows.append(row);
      }
    return int(rows.size());
  }
};

struct Workload {
  const char* name;
  std::function<int(Layer&, int)> one;  // the i-th statement
};

const Workload kWorkloads[] = {
    {"small parameterised selects",
     [](Layer& l, int i) { return l.open(kSelect, {{"id", i % 10000 + 1}}); }},
    {"single-row inserts",
     [](Layer& l, int i) {
       return l.open(kInsert, {{"id", i}, {"name", QStringLiteral("ردیف %1").arg(i)}, {"amount", QString::number(i * 1000)}});
     }},
};

// Statements one session logged since the log had `from` bytes.
int statementsLogged(const QString& log, qint64 from, qint64 pid) {
  QFile f(log);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  f.seek(from);
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  const QRegularExpression head(QStringLiteral(R"(^\S+ \S+ \S+ \[(\d+)\] (?:<[^>]*> )?LOG:  (statement|execute [^:]*): )"));
  int n = 0;
  for (const QString& line : lines) {
    const auto m = head.match(line);
    if (m.hasMatch() && m.captured(1).toLongLong() == pid) ++n;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString connFile, database;
  int count = 10000, repeat = 3;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    if (args[i] == "--conn" && more) connFile = args[++i];
    else if (args[i] == "--database" && more) database = args[++i];
    else if (args[i] == "--count" && more) count = qMax(1, args[++i].toInt());
    else if (args[i] == "--repeat" && more) repeat = qMax(1, args[++i].toInt());
    else fail("usage: bench_datalayer --conn conn.env --database NAME [--count N] [--repeat N]");
  }
  const Server server = readServer(connFile, database);
  {
    TADOConnection setup;
    TDbError err;
    if (!setup.open(server.sa, &err)) fail(err.text());
    run(setup, "DROP TABLE IF EXISTS bench_dl, bench_dl_ins");
    run(setup, "CREATE TABLE bench_dl (id integer PRIMARY KEY, name varchar(60), amount numeric(25,0))");
    run(setup, "CREATE TABLE bench_dl_ins (id integer PRIMARY KEY, name varchar(60), amount numeric(25,0))");
    run(setup, "INSERT INTO bench_dl SELECT g, 'ردیف ' || g, g * 1000 FROM generate_series(1, 10000) AS g");
    run(setup, "VACUUM ANALYZE bench_dl");
  }
  auto fresh = [&server]() {
    TADOConnection c;
    c.open(server.sa);
    run(c, "TRUNCATE bench_dl_ins");
  };

  // ---- round trips: a short run of each with the statement log on
  const int probe = 200;
  setLogging(server, true);
  struct Trips {
    double oldPerOp = 0, newPerOp = 0, newCounted = 0;
  } trips[2];
  for (int w = 0; w < 2; ++w) {
    for (int layer = 0; layer < 2; ++layer) {
      fresh();
      std::unique_ptr<Layer> l;
      if (layer == 0) l = std::make_unique<OldLayer>(server);
      else l = std::make_unique<NewLayer>(server);
      const qint64 pid = l->pid();
      const qint64 from = QFileInfo(server.log).size();
      const quint64 before = layer ? static_cast<NewLayer*>(l.get())->conn.roundTrips() : 0;
      for (int i = 0; i < probe; ++i) kWorkloads[w].one(*l, i);
      if (layer) trips[w].newCounted = double(static_cast<NewLayer*>(l.get())->conn.roundTrips() - before) / probe;
      l.reset();
      const double perOp = double(statementsLogged(server.log, from, pid)) / probe;
      (layer ? trips[w].newPerOp : trips[w].oldPerOp) = perOp;
    }
  }
  setLogging(server, false);

  // ---- times, logging off; best of `repeat`, the two layers taking turns
  double best[2][2] = {{1e18, 1e18}, {1e18, 1e18}};
  for (int r = 0; r < repeat; ++r)
    for (int w = 0; w < 2; ++w)
      for (int k = 0; k < 2; ++k) {
        const int layer = (r + k) % 2;
        fresh();
        std::unique_ptr<Layer> l;
        if (layer == 0) l = std::make_unique<OldLayer>(server);
        else l = std::make_unique<NewLayer>(server);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i) kWorkloads[w].one(*l, i);
        best[w][layer] = std::min(best[w][layer], double(t.nsecsElapsed()) / 1e6);
      }
  {
    TADOConnection c;
    c.open(server.sa);
    run(c, "DROP TABLE IF EXISTS bench_dl, bench_dl_ins");
  }

  std::printf("\n%-40s %14s %14s %9s %16s %16s\n", "through TADOQuery, one connection", "Qt QPSQL ms", "libpq ms",
              "speed-up", "QPSQL trips/stmt", "libpq trips/stmt");
  for (int w = 0; w < 2; ++w)
    std::printf("%-40s %14.1f %14.1f %8.2fx %16.2f %9.2f (%.2f)\n",
                qPrintable(QStringLiteral("%1 %2").arg(count).arg(kWorkloads[w].name)), best[w][0], best[w][1],
                best[w][0] / best[w][1], trips[w].oldPerOp, trips[w].newPerOp, trips[w].newCounted);
  std::printf("(trips per statement: statements the server logged per statement run, over %d runs; in brackets the\n"
              " connection's own count of requests answered)\n",
              probe);
  return 0;
}
