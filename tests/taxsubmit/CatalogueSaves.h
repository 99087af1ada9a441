#pragma once
// The windows' saves of what a sale's packets carry of the catalogue and the
// buyer, each as the user makes it (the row read, one box typed anew, the
// rest as the window read them), on the connection of the computer acting
// now (DMMain): the goods windows' save and the floating accounts' edit of
// the chart.
#include <QVariant>

#include "catalog/GoodsSave.h"
#include "chart/TSecondTafsili.h"
#include "controls/TEditBox.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"

namespace taxsubmittest {

// The goods windows' save (TGoodsSave: the catalogue's entry panel and the
// quick goods editor alike) of goods item `code` with `column` (CName, Tax,
// ShenaseTAX or UnitCode) typed anew: what the save answered ("" when there
// is no such item).
inline QString saveGoodsColumn(const QString& code, const QString& column, const QVariant& v) {
  TADOQuery g;
  g.Open(DMMain->MainADOConnection,
         QStringLiteral("SELECT ID, Code, CName, Tax, ShenaseTAX, UnitCode, G1Code, G2Code, COALESCE(G3Code, 0) AS G3 "
                        "FROM tbl_Goods WHERE Code = :c"),
         {{"c", code}});
  if (g.IsEmpty()) return QStringLiteral("no goods item ") + code;
  SqlParams cols;
  for (const char* c : {"Code", "CName", "Tax", "ShenaseTAX", "UnitCode"}) {
    const QString name = QString::fromLatin1(c);
    cols.add(name, name == column ? v : g.FieldByName(name).Value());
  }
  TGoodsSave s;
  s.id = g.FieldByName("ID").AsInteger();
  s.oldCode = code;
  s.columns = cols;
  s.groupKey = {{"g1", g.FieldByName("G1Code").AsInteger()}, {"g2", g.FieldByName("G2Code").AsInteger()},
                {"g3", g.FieldByName("G3").AsInteger()}};
  s.unitCode = column == QLatin1String("UnitCode") ? v : g.FieldByName("UnitCode").Value();
  s.msgDuplicate = TGoodsSave::kGoodsDuplicate;
  s.msgUsed = TGoodsSave::kGoodsUsed;
  return s.Save().message;
}

// The chart's floating accounts (TSecondTafsili) edit of party `party` with
// `column` (TAXCodeMeli, TAXShenaseMeli or TAXCodePosti) typed anew: the
// window lists the party's group, the user picks its row, edits it and
// saves. False when the window refused it (it said why).
inline bool savePartyColumn(int party, const QString& column, const QString& v) {
  TSecondTafsili e;
  e.iGroupType = 1;
  {
    TADOQuery g;
    g.Open(DMMain->MainADOConnection, QStringLiteral("SELECT GroupCode FROM tbl_Second_Tafsili WHERE Code = :p"),
           {{"p", party}});
    e.sGroupCode = g.FieldByName("GroupCode").AsString();
  }
  TfrmSecondTafsili form(&e);
  e.frmEntity = &form;
  struct Reset {
    TSecondTafsili& e;
    ~Reset() { e.frmEntity = nullptr; }
  } reset{e};
  e.FillADOQuery();
  TADOQuery& q = form.ADOQList;
  for (int r = 0; r < q.RecordCount(); ++r)
    if (q.Value(r, q.FieldIndex(QStringLiteral("Code"))).toLongLong() == party) q.SetRecNo(r);
  e.DataEntryMode = tEdit;
  e.FillDataEntry();
  TEditBox* box = column == QLatin1String("TAXCodeMeli")      ? form.edCodeMeli
                  : column == QLatin1String("TAXShenaseMeli") ? form.edShenaseMeli
                                                              : form.edCodePosti;
  box->SetValue(v);
  bool valid = true;
  e.ValidateFormValue(valid);
  if (!valid) return false;
  e.SaveData();
  return true;
}

}  // namespace taxsubmittest
