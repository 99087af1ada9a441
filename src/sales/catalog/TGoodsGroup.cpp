/*
 * Maintains a tree of goods groups up to three levels deep, kept in one table where each row is
 * keyed by three codes and a 0 marks the levels below it. One entity class serves all levels, and
 * m_level picks the query, the key shape and the code column, while small form classes supply the
 * columns and captions. Opening a row passes its codes and the configured depth to a child list,
 * which is either the next group level or the goods or services themselves. The parent codes must
 * therefore be set on a child before its list is shown.
 */
#include "catalog/TGoodsGroup.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include "catalog/CatalogDb.h"
#include "catalog/CatalogPrint.h"
#include "catalog/TGoods.h"
#include "catalog/TServices.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "main/WindowPlacement.h"

using CatalogDb::Field;
using CatalogDb::IntegerOf;

namespace {

// Unreadable or empty text becomes 0, so an unset parent code matches no real group: "007" gives
// 7, "x" gives 0.
qint64 number(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// Keeps the open path visible: each level stands further left and lower.
void place(QWidget* w, int gap, int top) { WindowPlacement::TopRight(w, gap, top); }

}  // namespace

// ================================================================ forms

TfrmGoodsGroupBase::TfrmGoodsGroupBase(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 9);
  edName = LedgerUi::Edit(pnlData, "edName", Str, 255);
  btnNext = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("نمایش گروه بعدی"));
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setToolTip(QStringLiteral("نمایش گروه بعدی"));
  connect(btnNext, &QAction::triggered, this, &TfrmGoodsGroupBase::popNextClick);
  // The shortcut is limited to the grid and its children, so Enter pressed in the entry boxes
  // doesn't open the next level. Toolbar, keys and double click all end in popNextClick and share
  // its guard.
  popNext = KeyboardNav::addCommand(DBGridList, QStringLiteral("popNext"), QStringLiteral("نمایش گروه بعدی"),
                                    {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut,
                                    [this] { popNextClick(); });
  PopGrid->addAction(popNext);
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, [this] { popNextClick(); });
  resize(720, 600);
}

void TfrmGoodsGroupBase::popNextClick() {
  // OpenNext reads the codes of the current row, so without one there is no path to open.
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  static_cast<TGoodsGroupBase*>(Entity())->OpenNext();
}

TfrmGoodsGroup::TfrmGoodsGroup(TBaseEntity* owner) : TfrmGoodsGroupBase(owner) {
  setObjectName(QStringLiteral("frmGoodsGroup"));
  // The index doubles as the stored IsService value, 0 for goods and 1 for services. Reordering
  // the entries would swap the kinds on save and on load.
  cmboKind = LedgerUi::Combo(pnlData, "cmboKind", {QStringLiteral("گروه کالا"), QStringLiteral("گروه خدمات")});
  LedgerUi::Row(DataLayout, 0, QStringLiteral(" کد گروه:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral(" عنوان گروه:"), edName);
  LedgerUi::Row(DataLayout, 2, QStringLiteral(" نوع گروه:"), cmboKind);
  DBGridList->SetColumns({{QStringLiteral("G1Code"), QStringLiteral("کد اصلی"), 100},
                          {QStringLiteral("CName"), QStringLiteral(" عنوان گروه اصلی"), 380},
                          {QStringLiteral("IsService_FA"), QStringLiteral("نوع"), 110}});
}

void TfrmGoodsGroup::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) {
  if (DBGridList->Model()->fieldName(column).compare(QLatin1String("IsService_FA"), Qt::CaseInsensitive) != 0) return;
  const int field = ADOQList.FieldIndex(QStringLiteral("IsService"));
  // The value is read by dataset row, while the highlight below compares view rows; the two are
  // separate numberings and can't be exchanged.
  if (field < 0 || datasetRow < 0) return;
  QColor c = ADOQList.Value(datasetRow, field).toInt() == 1 ? QColor(0x2E, 0x8B, 0x57) : QColor(0x80, 0x80, 0x80);
  // The cell's own background would hide the selection, so the current row gets a darker shade:
  // grey 128 drops to about 98.
  if (viewRow == DBGridList->CurrentViewRow()) c = c.darker(130);
  style.background = c;
  style.foreground = Qt::white;
}

TfrmGoodsGroup2::TfrmGoodsGroup2(TBaseEntity* owner) : TfrmGoodsGroupBase(owner) {
  setObjectName(QStringLiteral("frmGoodsGroup2"));
  LedgerUi::Row(DataLayout, 0, QStringLiteral(" کد گروه:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral(" عنوان گروه:"), edName);
  DBGridList->SetColumns({{QStringLiteral("G2Code"), QStringLiteral("کد فرعی اول"), 100},
                          {QStringLiteral("G1Code"), QStringLiteral("کد اصلی"), 100},
                          {QStringLiteral("CName"), QStringLiteral(" عنوان گروه فرعی اول"), 380}});
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(4227200));
}

TfrmGoodsGroup3::TfrmGoodsGroup3(TBaseEntity* owner) : TfrmGoodsGroupBase(owner) {
  setObjectName(QStringLiteral("frmGoodsGroup3"));
  LedgerUi::Row(DataLayout, 0, QStringLiteral(" کد گروه:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral(" عنوان گروه:"), edName);
  DBGridList->SetColumns({{QStringLiteral("G3Code"), QStringLiteral("کد فرعی دوم"), 100},
                          {QStringLiteral("G2Code"), QStringLiteral("کد فرعی اول"), 100},
                          {QStringLiteral("G1Code"), QStringLiteral("کد اصلی"), 100},
                          {QStringLiteral("CName"), QStringLiteral("  عنوان گروه فرعی دوم"), 340}});
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(8421440));
}

// ================================================================ entity

TGoodsGroupBase::TGoodsGroupBase(int level, QObject* parent) : TBaseEntity(parent), m_level(level) {}

bool TGoodsGroup::CheckAccessibility() { return CatalogDb::ViewGoods(); }

void TGoodsGroupBase::openList() {
  QString sql;
  SqlParams p;
  const QString text = f()->edSearch->Value();
  // Zeros separate the levels. With rows (100,0,0), (100,10,0) and (100,10,11), level 1 lists the
  // first, level 2 under 100 the second and level 3 under 100 / 10 the third. Only the main level
  // shows both kinds; the deeper ones are limited to goods.
  if (m_level == 1) {
    // the search labels the kinds a little differently
    sql = QStringLiteral("SELECT G1Code, G2Code, G3Code, CName, IsService, "
                         "CASE IsService WHEN 0 THEN :goods WHEN 1 THEN :services END AS IsService_FA "
                         "FROM tbl_GoodsGroup WHERE (G1Code <> 0) AND (G2Code = 0) AND (G3Code = 0)");
    p.add(QStringLiteral("goods"), text.isEmpty() ? QStringLiteral("کالـا") : QStringLiteral("کالا"));
    p.add(QStringLiteral("services"), text.isEmpty() ? QStringLiteral("خدمت") : QStringLiteral("خدمات"));
  } else if (m_level == 2) {
    sql = QStringLiteral("SELECT G1Code, G2Code, G3Code, CName, IsService FROM tbl_GoodsGroup "
                         "WHERE (IsService = 0) AND (G1Code = :g1) AND (G2Code <> 0) AND (G3Code = 0)");
    p.add(QStringLiteral("g1"), number(G1Code));
  } else {
    sql = QStringLiteral("SELECT G1Code, G2Code, G3Code, CName, IsService FROM tbl_GoodsGroup "
                         "WHERE (IsService = 0) AND (G1Code = :g1) AND (G2Code = :g2) AND (G3Code <> 0)");
    p.add(QStringLiteral("g1"), number(G1Code));
    p.add(QStringLiteral("g2"), number(G2Code));
  }
  // The condition is joined with AND, which works because each of the three queries above already
  // ends in a WHERE clause. Its parameter name must stay different from those added before.
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("CName"), text, QStringLiteral("pattern"));
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  OpenList(sql + QStringLiteral(" ORDER BY G1Code, G2Code, G3Code"), p);
}

void TGoodsGroupBase::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
  // Offsets follow from the level: 0 and 0 for the main list, 20 and 30 for the second, 40 and 60
  // for the third.
  place(f(), (m_level - 1) * 20, (m_level - 1) * 30);
}

void TGoodsGroupBase::Search() {
  TBaseEntity::Search();
  openList();
}

QString TGoodsGroupBase::NextCode() const {
  QString sql;
  SqlParams p;
  if (m_level == 1) {
    // With no main group yet, 99 + 1 proposes 100; with a highest code of 105 it proposes 106. The
    // deeper levels start from 9, so their first code is 10, and count separately within each
    // parent. Gaps left by deleted groups below the highest code are not filled.
    sql = QStringLiteral("SELECT COALESCE(MAX(G1Code), 99) + 1 AS NextRecord FROM tbl_GoodsGroup "
                         "WHERE (G1Code <> 0) AND (G2Code = 0) AND (G3Code = 0)");
  } else if (m_level == 2) {
    sql = QStringLiteral("SELECT COALESCE(MAX(G2Code), 9) + 1 AS NextRecord FROM tbl_GoodsGroup "
                         "WHERE (IsService = 0) AND (G1Code = :g1) AND (G2Code <> 0) AND (G3Code = 0)");
    p.add(QStringLiteral("g1"), number(G1Code));
  } else {
    sql = QStringLiteral("SELECT COALESCE(MAX(G3Code), 9) + 1 AS NextRecord FROM tbl_GoodsGroup "
                         "WHERE (IsService = 0) AND (G1Code = :g1) AND (G2Code = :g2) AND (G3Code <> 0)");
    p.add(QStringLiteral("g1"), number(G1Code));
    p.add(QStringLiteral("g2"), number(G2Code));
  }
  return LedgerDb::Scalar(sql, p, QStringLiteral("NextRecord"));
}

// Builds the full key of a group at this level from the parent codes and its own code. At level 2
// under 100, code 11 gives (100, 11, 0). The insert and the duplicate check both use it, so they
// always speak of the same row.
SqlParams TGoodsGroupBase::keyOf(qint64 code) const {
  if (m_level == 1) return {{"g1", code}, {"g2", 0}, {"g3", 0}};
  if (m_level == 2) return {{"g1", number(G1Code)}, {"g2", code}, {"g3", 0}};
  return {{"g1", number(G1Code)}, {"g2", number(G2Code)}, {"g3", code}};
}

QString TGoodsGroupBase::msgDuplicate() const {
  return m_level == 1 ? QStringLiteral("کد گروه تکراری است!") : QStringLiteral("کد گروه کالا تکراری است.");
}

void TGoodsGroupBase::InsertRow() {
  TBaseEntity::InsertRow();
  const qint64 code = IntegerOf(f()->edCode->Value());
  SqlParams p = keyOf(code);
  p.add(QStringLiteral("n"), f()->edName->Value());
  // The form is a TfrmGoodsGroup at level 1 only, so the cast must stay behind this test. Groups
  // at deeper levels are stored as goods groups.
  const int kind = m_level == 1 ? static_cast<TfrmGoodsGroup*>(f())->cmboKind->currentIndex() : 0;
  p.add(QStringLiteral("s"), kind == 1 ? 1 : 0);
  try {
    LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) "
                                  "VALUES (:g1, :g2, :g3, :n, :s)"),
                   p);
  } catch (const EConnectionLost&) {
    // This handler stands first so that a lost connection travels on to the caller, without a save
    // message or a newly proposed code.
    throw;
  } catch (const EDatabaseError& e) {
    // 23505 is PostgreSQL's code for a unique violation. Any other database error is reported as a
    // failed save and ends the insert.
    if (e.sqlState() != QLatin1String("23505")) {
      MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
      throw EAbort();
    }
    // another computer took the code since the check: the same refusal
    MessageService::alarm(msgDuplicate(), ErrorMsg);
    // The entered name stays in its box, so the user can save again with the fresh code.
    f()->edCode->SetValue(NextCode());
    f()->edCode->setFocus();
    // The abort skips the refresh below and tells the caller that nothing was stored, after the
    // user has already seen the reason.
    throw EAbort();
  }
  // The new row is in the list only after the requery, so it can't be located earlier. The level's
  // own code is enough to find it, as all rows of a deeper list share their parent codes.
  f()->ADOQList.Requery();
  f()->RefreshGrid(false);
  f()->DBGridList->Locate(QString::fromLatin1(m_level == 1 ? "G1Code" : m_level == 2 ? "G2Code" : "G3Code"),
                          QString::number(code));
}

void TGoodsGroupBase::EditRow() {
  TBaseEntity::EditRow();
  const TADOQuery& q = f()->ADOQList;
  // The key comes from the current row, not from the code box. An edit changes the name, and at
  // level 1 the kind, but never the codes that deeper groups and goods refer to.
  SqlParams p{{"g1", Field(q, "G1Code").toLongLong()},
              {"g2", Field(q, "G2Code").toLongLong()},
              {"g3", Field(q, "G3Code").toLongLong()},
              {"n", f()->edName->Value()}};
  QString sets = QStringLiteral("CName = :n");
  if (m_level == 1) {
    sets += QStringLiteral(", IsService = :s");
    p.add(QStringLiteral("s"), static_cast<TfrmGoodsGroup*>(f())->cmboKind->currentIndex() == 1 ? 1 : 0);
  }
  TADOQuery done;
  // RETURNING makes the update give back a row when it matched one. An empty result means the
  // group no longer exists, for example because another user deleted it while the panel was open.
  LedgerDb::Fill(done,
                 QStringLiteral("UPDATE tbl_GoodsGroup SET %1 WHERE G1Code = :g1 AND G2Code = :g2 AND G3Code = :g3 "
                                "RETURNING G1Code")
                     .arg(sets),
                 p);
  if (done.IsEmpty()) {
    MessageService::alarm(CatalogDb::kMsgRowGone, ErrorMsg);
    throw EAbort();
  }
}

void TGoodsGroupBase::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  // Only this level's code is shown; the parent codes are fixed by the list that was opened.
  f()->edCode->SetValue(Field(q, m_level == 1 ? "G1Code" : m_level == 2 ? "G2Code" : "G3Code"));
  f()->edName->SetValue(Field(q, "CName"));
  if (m_level == 1)
    static_cast<TfrmGoodsGroup*>(f())->cmboKind->setCurrentIndex(q.FieldByName(QStringLiteral("IsService")).AsInteger() == 1);
}

void TGoodsGroupBase::DeleteRow() {
  TBaseEntity::DeleteRow();
  const TADOQuery& q = f()->ADOQList;
  // The whole key is passed, zeros included, so (100, 10, 0) names the second-level group and not
  // its parent or a group below it.
  CatalogDb::CallDelete(QStringLiteral("SP_SAL_DeleteGoodsGroup"), {{"iG1", Field(q, "G1Code").toLongLong()},
                                                                    {"iG2", Field(q, "G2Code").toLongLong()},
                                                                    {"iG3", Field(q, "G3Code").toLongLong()}});
}

void TGoodsGroupBase::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  const char* name = m_level == 1 ? "GoodsGroup.fr3" : m_level == 2 ? "GoodsGroup2.fr3" : "GoodsGroup3.fr3";
  CatalogPrint::PrintList(f()->ADOQList, QString::fromLatin1(name), bPreview);
}

void TGoodsGroupBase::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  if (DataEntryMode == tInsert) {
    f()->edCode->SetValue(NextCode());
    // A new main group must take the proposed code, while at the deeper levels the proposal can be
    // overtyped.
    f()->edCode->setReadOnly(m_level == 1);
    if (m_level == 1) static_cast<TfrmGoodsGroup*>(f())->cmboKind->setCurrentIndex(0);
  } else {
    // The code is part of the key that EditRow looks the row up by, so it is locked during an
    // edit.
    f()->edCode->setReadOnly(true);
  }
  f()->edName->setFocus();
}

// The result is only ever lowered here: when all checks pass, it keeps the value left by the base
// class.
void TGoodsGroupBase::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmGoodsGroupBase* w = f();
  const qint64 code = IntegerOf(w->edCode->Value());
  // Zero has to be refused along with missing input, because it would produce the parent's own
  // key: code 0 at level 2 under 100 becomes (100, 0, 0).
  if (code <= 0) {
    bResalut = false;
    MessageService::alarm(QStringLiteral("لطفا کد را وارد کنید."), ErrorMsg);
    w->edCode->SetValue(NextCode());
    w->edCode->setFocus();
    return;
  }
  if (w->edName->Value().trimmed().isEmpty()) {
    bResalut = false;
    MessageService::alarm(m_level == 1 ? QStringLiteral("لطفا نام گروه را وارد کنید.")
                                       : QStringLiteral("لطفا نام گروه کالا را وارد کنید."),
                          ErrorMsg);
    w->edName->setFocus();
    return;
  }
  // In an edit the group's own row would be found and reported as a duplicate.
  if (DataEntryMode != tInsert) return;
  // siblings of every kind share the code space of their parent
  if (LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_GoodsGroup WHERE G1Code = :g1 AND G2Code = :g2 AND G3Code = :g3"),
                       keyOf(code))) {
    // This check gives an early answer but reserves nothing. A code taken between here and the
    // insert is caught there by the unique violation.
    bResalut = false;
    MessageService::alarm(msgDuplicate(), ErrorMsg);
    w->edCode->SetValue(NextCode());
    w->edCode->setFocus();
  }
}

// Decides the next window from the current level and iGoodsLevel, the depth at which goods appear.
// With depth 2 a main group leads straight to goods, with 3 there is one subgroup list between,
// and with 4 there are two.
void TGoodsGroupBase::OpenNext() {
  const TADOQuery& q = f()->ADOQList;
  const QString name = Field(q, "CName");
  const QString g1 = Field(q, "G1Code"), g2 = Field(q, "G2Code"), g3 = Field(q, "G3Code");
  const QString goodsTitle = QStringLiteral("تعریف کالا (") + name + QLatin1Char(')');
  // Levels that the tree doesn't use are passed as "0", so the goods list filters on exactly the
  // path its items are stored under.
  auto showGoods = [&](const QString& a, const QString& b, const QString& c) {
    // The child lives on the stack and is destroyed when the block ends, so ListForm has to be
    // done with it before it returns.
    TGoods child(this);
    child.iGoodsLevel = iGoodsLevel;
    child.sG1Code = a;
    child.sG2Code = b;
    child.sG3Code = c;
    child.sTitle = goodsTitle;
    child.ListForm<TfrmGoods>();
  };
  // Tested before the depth, because a services group has no subgroups here and opens its services
  // at any iGoodsLevel.
  if (m_level == 1 && q.FieldByName(QStringLiteral("IsService")).AsInteger() == 1) {
    TServices child(this);
    child.sG1Code = g1;
    child.sTitle = goodsTitle;
    child.ListForm<TfrmServices>();
  } else if (m_level == 1 && iGoodsLevel <= 2) {
    showGoods(g1, QStringLiteral("0"), QStringLiteral("0"));
  } else if (m_level == 1) {
    TGoodsGroup2 child(this);
    // The depth has to be handed on, since the child's own OpenNext decides by it whether goods or
    // a third level follow.
    child.iGoodsLevel = iGoodsLevel;
    child.G1Code = g1;
    child.sTitle = QStringLiteral("تعریف گروه فرعی اول (") + name + QLatin1Char(')');
    child.ListForm<TfrmGoodsGroup2>();
  } else if (m_level == 2 && iGoodsLevel <= 3) {
    showGoods(g1, g2, QStringLiteral("0"));
  } else if (m_level == 2) {
    TGoodsGroup3 child(this);
    child.iGoodsLevel = iGoodsLevel;
    // Both parent codes are needed: the third level's list, its next code and its keys are all
    // built from them.
    child.G1Code = g1;
    child.G2Code = g2;
    child.sTitle = QStringLiteral("تعریف گروه فرعی دوم (") + name + QLatin1Char(')');
    child.ListForm<TfrmGoodsGroup3>();
  } else {
    // The third level is the deepest, so its goods carry all three codes, for example 100 / 10 /
    // 11.
    showGoods(g1, g2, g3);
  }
}
