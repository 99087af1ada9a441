/*
 * Holds the database writes and small window helpers that the payroll's forms share. The write
 * functions build their SQL from quoted names and bound values, numbered v0, v1 and so on in the
 * order of the given columns. DeleteRow and RunChecked turn chosen PostgreSQL refusals into a
 * message and a false answer, while other errors, a lost connection among them, go on to the
 * caller.
 */
#include "common/PayrollStore.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <limits>

#include "core/Exceptions.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "entity/TfrmBaseEntity.h"
#include "gui/MessageService.h"

namespace {
// PostgreSQL matches a quoted name exactly but folds an unquoted one to lower case, so the name is
// lowered before it is quoted: "ID" becomes id.
QString ident(const QString& name) { return TADO::quoteIdentifier(name.toLower()); }
}  // namespace

namespace PayrollStore {

TADOConnection& Connection() {
  if (!DMMain) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return DMMain->MainADOConnection;
}

qint64 InsertNextID(TADOConnection& conn, const QString& table, const SqlParams& columns) {
  QStringList names{ident(QStringLiteral("ID"))};
  // An empty table gives 0 + 1 = 1; a largest ID of 41 gives 42. The columns passed in must not
  // hold ID themselves, or the INSERT would name it twice.
  QStringList values{QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)").arg(ident("ID"), ident(table))};
  SqlParams params;
  int i = 0;
  for (const auto& [column, value] : columns.values()) {
    const QString p = QStringLiteral("v%1").arg(i++);
    names << ident(column);
    values << QLatin1Char(':') + p;
    params.add(p, value);
  }
  // The transaction has to open before the lock is taken: the lock lasts as long as its
  // transaction, and without this one it would be gone before the INSERT ran.
  TTransaction tr(conn);
  TADO ado;
  // The lock holds back just those who ask for the same key, so other code that numbers this table
  // must take it too. Lowering the name gives one key for all its spellings.
  ado.ExecuteSQLCmd(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:t))"), conn,
                    {{QStringLiteral("t"), table.toLower()}});
  TADOQuery q;
  // VALUES, so that each bound value takes its column's type
  ado.FillADOQuery(q,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                       .arg(ident(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                            ident(QStringLiteral("ID"))),
                   conn, params);
  const qint64 id = q.FieldByName(QStringLiteral("ID")).AsInteger();
  tr.Commit();
  return id;
}

void Update(TADOConnection& conn, const QString& table, const SqlParams& columns, const QString& keyColumn,
            const QVariant& key) {
  // At least one column is needed, since an empty SET list is no valid SQL. The name "key" cannot
  // collide with v0, v1 and the rest.
  QStringList sets;
  SqlParams params;
  int i = 0;
  for (const auto& [column, value] : columns.values()) {
    const QString p = QStringLiteral("v%1").arg(i++);
    sets << ident(column) + QStringLiteral(" = :") + p;
    params.add(p, value);
  }
  params.add(QStringLiteral("key"), key);
  TADO().ExecuteSQLCmd(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                           .arg(ident(table), sets.join(QStringLiteral(", ")), ident(keyColumn)),
                       conn, params);
}

bool DeleteRow(TADOConnection& conn, const QString& function, const QString& argName, qint64 id) {
  try {
    TServerCall call(conn, function);
    call.Arg(argName, id, QStringLiteral("integer"));
    call.Exec();
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // 23503: a row refers to it; 23514: a shipped element
    if (e.sqlState() != QLatin1String("23503") && e.sqlState() != QLatin1String("23514")) throw;
    MessageService::alarm(e.message(), ErrorMsg);
    return false;
  }
}

bool RunChecked(const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // Narrower than DeleteRow: a broken reference (23503) is passed on here as well.
    if (e.sqlState() != QLatin1String("23514")) throw;
    MessageService::alarm(e.message(), ErrorMsg);
    return false;
  }
}

bool FitsInteger(const QString& text) {
  bool ok = false;
  // 2147483647 fits and 2147483648 does not. Empty text, "12.5" and numbers beyond 64 bits already
  // fail in the conversion.
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

void HideSearchAndPrint(TfrmBaseEntity* form) {
  form->pnlFooter->hide();
  form->pnlFooter->setEnabled(false);
  for (QAction* a : {form->btnFind, form->btnPrint}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  for (QAction* a : {form->popSearch, form->popPrintpreview, form->popDesignReport}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
}

void SizeWindow(QWidget* window, int width, int height) {
  QSize size(width, height);
  // Width and height are limited separately: 1300 x 720 with 1280 x 700 available gives 1280 x
  // 700. Without a screen the wished size stands.
  if (const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(s->availableGeometry().size());
  window->resize(size);
}

}  // namespace PayrollStore
