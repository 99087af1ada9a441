/*
 * Writes one goods row inside a transaction and reports the outcome as a Result. The column list
 * supplies both the SQL text and the bound values; group and unit are locked first, then the row
 * is inserted or updated. Refusals found by a check and those raised by the server come back in
 * the same form, each with the box to focus.
 */
#include "catalog/GoodsSave.h"

#include <QStringList>

#include "catalog/CatalogDb.h"
#include "common/LedgerDb.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"

TGoodsSave::Result TGoodsSave::Save() const {
  const auto refused = [](const QString& message, Field field) { return Result{false, message, field}; };
  QStringList names, values, sets;
  QString code;
  // Columns Code and CName give "Code, CName" and ":Code, :CName" for an insert, and "Code =
  // :Code, CName = :CName" for an update. Names go into the SQL unquoted, so they must be fixed
  // column names, not user text.
  for (const auto& [name, value] : columns.values()) {
    names << name;
    values << QLatin1Char(':') + name;
    sets << name + QStringLiteral(" = :") + name;
    if (name.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0) code = value.toString();
  }
  try {
    TTransaction tr(LedgerDb::Connection());
    if (!LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_GoodsGroup WHERE G1Code = :g1 AND G2Code = :g2 "
                                         "AND G3Code = :g3 FOR KEY SHARE"),
                          groupKey))
      return refused(QStringLiteral("این گروه توسط کاربر دیگری حذف شده است."), Field::Name);
    if (!LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Units WHERE Code = :u FOR KEY SHARE"), {{"u", unitCode}}))
      return refused(QStringLiteral("واحد انتخاب شده وجود ندارد."), Field::Unit);
    if (insert) {
      LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_Goods (%1) VALUES (%2)")
                         .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                     columns);
    } else {
      // invoices and formulas name the item by its code: a used code stays
      if (code != oldCode &&
          LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Factor_Detail WHERE GoodsCode = :c UNION ALL "
                                          "SELECT 1 FROM tbl_FormolTolid WHERE TolidGoods = :c OR MasrafGoods = :c"),
                           {{"c", oldCode}}))
        return refused(QStringLiteral("برای این کالا، فاکتور ثبت شده است!"), Field::Code);
      // A copy, since the id belongs to the WHERE clause and must not become a column to set.
      SqlParams p = columns;
      p.add(QStringLiteral("id"), id);
      TADOQuery done;
      LedgerDb::Fill(done,
                     QStringLiteral("UPDATE tbl_Goods SET %1 WHERE ID = :id RETURNING ID").arg(sets.join(QStringLiteral(", "))),
                     p);
      // RETURNING gives no row when the ID no longer exists, which a plain UPDATE would let pass
      // without an error.
      if (done.IsEmpty()) return refused(CatalogDb::kMsgRowGone, Field::Name);
    }
    tr.Commit();
    return {true, QString(), Field::None};
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // Unique violation: another user can take the code after the caller's own check, so the
    // duplicate is also recognised here.
    if (e.sqlState() == QLatin1String("23505")) return refused(msgDuplicate, Field::Code);
    // Foreign key violation: a row elsewhere depends on the old value.
    if (e.sqlState() == QLatin1String("23503")) return refused(msgUsed, Field::Code);
    return refused(DbErrors::said(e, DbWork::Save), Field::Name);
  }
}
