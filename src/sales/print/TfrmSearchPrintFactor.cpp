#include "print/TfrmSearchPrintFactor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "print/TPrintFactor.h"
#include "print/TfrmAddPrintFactorFormat.h"

std::function<bool(QWidget*, const QString&, QString&)> TfrmSearchPrintFactor::AskName =
    [](QWidget* parent, const QString& baseName, QString& name) {
      TfrmAddPrintFactorFormat d(parent);
      d.edBase->setText(baseName);
      d.edName->setText(name);
      d.exec();
      if (!d.bResult) return false;
      name = d.edName->text().trimmed();
      return true;
    };

TfrmSearchPrintFactor::TfrmSearchPrintFactor(TPrintFactor* owner, QWidget* parent)
    : TfrmBaseSearch(parent), m_owner(owner) {
  pnlHeader->setText(QStringLiteral("انواع فرمت فاکتورهای"));
  DBGridSearch->SetColumns({{QStringLiteral("CName"), QStringLiteral("نام قالب"), 240},
                            {QStringLiteral("IsSystem_Text"), QStringLiteral("سیستمی"), 60}});
  lblSearch->hide();
  edSearch->hide();
  btnNew = new QPushButton(QStringLiteral("قالب جدید"), pnlFooter);
  btnEdit = new QPushButton(QStringLiteral("اصلاح قالب"), pnlFooter);
  btnDelete = new QPushButton(QStringLiteral("حذف قالب"), pnlFooter);
  for (QPushButton* b : {btnNew, btnEdit, btnDelete}) {
    b->setAutoDefault(false);
    if (pnlFooter->layout()) pnlFooter->layout()->addWidget(b);
  }
  connect(btnNew, &QPushButton::clicked, this, [this] { NewFormat(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { EditFormat(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteFormat(); });
  resize(420, 360);
}

void TfrmSearchPrintFactor::FormShow() {
  TfrmBaseSearch::FormShow();
  Requery();
  DBGridSearch->setFocus();
}

void TfrmSearchPrintFactor::Requery() {
  OpenList(QStringLiteral("SELECT ID, CName, FileName, IsSystem, IsDefault, "
                          "CASE WHEN IsSystem = 1 THEN '✔' ELSE '' END AS IsSystem_Text "
                          "FROM tbl_FactorPrint WHERE FactorTitleCode = :t ORDER BY ID"),
           {{"t", m_owner->sFactorTitleCode.toLongLong()}});
}

void TfrmSearchPrintFactor::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  const bool any = ADOQList.Active() && !ADOQList.IsEmpty();
  sID = any ? ADOQList.FieldByName("ID").AsString() : QString();
  sCName = any ? ADOQList.FieldByName("CName").AsString() : QString();
  sFileName = any ? ADOQList.FieldByName("FileName").AsString() : QString();
}

bool TfrmSearchPrintFactor::NewFormat() {
  if (!ADOQList.Active() || ADOQList.IsEmpty()) return false;
  QString name;
  if (!AskName || !AskName(this, ADOQList.FieldByName("CName").AsString(), name)) return false;
  return AddFormat(name);
}

bool TfrmSearchPrintFactor::EditFormat() {
  if (!ADOQList.Active() || ADOQList.IsEmpty()) return false;
  QString name = ADOQList.FieldByName("CName").AsString();
  if (!AskName || !AskName(this, name, name)) return false;
  return RenameFormat(name);
}

bool TfrmSearchPrintFactor::AddFormat(const QString& sNewName) {
  if (!ADOQList.Active() || ADOQList.IsEmpty()) return false;
  const QString base = ADOQList.FieldByName("FileName").AsString().trimmed();
  // a format names a file of the report folder, never a path
  if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) || base.contains("..")) {
    MessageService::alarm(QStringLiteral("نام فایل قالب معتبر نیست"), ErrorMsg);
    return false;
  }
  TDMMain& dm = m_owner->dm();
  const QString folder = m_owner->reportFolder();
  QString stem = base;
  if (stem.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive)) stem.chop(4);
  try {
    TTransaction tr(dm.MainADOConnection);
    dm.MainADOFun.ExecuteSQLCmd(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_FactorPrint'))"),
                                dm.MainADOConnection);
    TADOQuery q;
    dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 AS M FROM tbl_FactorPrint"),
                               dm.MainADOConnection);
    const QString id = q.FieldByName("M").AsString();
    const QString fileName = stem + QLatin1Char('_') + id + QStringLiteral(".fr3");
    if (QFileInfo::exists(folder + fileName)) {
      MessageService::alarm(QStringLiteral("فایل %1 از قبل وجود دارد").arg(fileName), ErrorMsg);
      return false;
    }
    dm.MainADOFun.ExecuteSQLCmd(
        QStringLiteral("INSERT INTO tbl_FactorPrint (ID, FactorTitleCode, CName, IsSystem, IsDefault, FileName) "
                       "VALUES (:id, :t, :n, 0, 0, :f)"),
        dm.MainADOConnection,
        {{"id", id.toLongLong()}, {"t", m_owner->sFactorTitleCode.toLongLong()}, {"n", sNewName.left(17)}, {"f", fileName}});
    if (!QFile::copy(folder + base, folder + fileName)) {
      MessageService::alarm(QStringLiteral("فایل قالب %1 کپی نشد").arg(base), ErrorMsg);
      return false;
    }
    try {
      tr.Commit();
    } catch (...) {
      QFile::remove(folder + fileName);
      throw;
    }
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // the name was asked in a dialog now closed: a refusal says nothing was recorded
    MessageService::alarm(DbErrors::said(e, DbWork::Record), ErrorMsg);
    return false;
  }
  Requery();
  return true;
}

bool TfrmSearchPrintFactor::RenameFormat(const QString& sNewName) {
  if (!ADOQList.Active() || ADOQList.IsEmpty()) return false;
  TDMMain& dm = m_owner->dm();
  const qint64 id = ADOQList.FieldByName("ID").AsInteger();
  if (!RefusalMessage::Written(DbWork::Record, [&] {
        dm.MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_FactorPrint SET CName = :n WHERE ID = :id"),
                                    dm.MainADOConnection, {{"n", sNewName.left(17)}, {"id", id}});
      }))
    return false;
  Requery();
  return true;
}

bool TfrmSearchPrintFactor::DeleteFormat() {
  if (!ADOQList.Active() || ADOQList.IsEmpty()) return false;
  if (ADOQList.FieldByName("IsSystem").AsInteger() != 0) {
    MessageService::alarm(QStringLiteral("امکان حذف  قالب سیستمی وجود ندارد"), ErrorMsg);
    return false;
  }
  if (!MessageService::askDestructive(QStringLiteral("از حذف قالب اطمینان دارید؟"))) return false;
  TDMMain& dm = m_owner->dm();
  const qint64 id = ADOQList.FieldByName("ID").AsInteger();
  const QString file = ADOQList.FieldByName("FileName").AsString().trimmed();
  bool shared = false;
  const bool deleted = RefusalMessage::Written(DbWork::Delete, [&] {
    TTransaction tr(dm.MainADOConnection);
    dm.MainADOFun.ExecuteSQLCmd(QStringLiteral("DELETE FROM tbl_FactorPrint WHERE ID = :id"), dm.MainADOConnection,
                                {{"id", id}});
    TADOQuery q;
    dm.MainADOFun.FillADOQuery(q, QStringLiteral("SELECT count(*) AS N FROM tbl_FactorPrint WHERE FileName = :f"),
                               dm.MainADOConnection, {{"f", file}});
    shared = q.FieldByName("N").AsInteger() > 0;
    tr.Commit();
  });
  if (!deleted) return false;
  // the file goes only when no other format names it
  if (!shared && !file.isEmpty() && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')))
    QFile::remove(m_owner->reportFolder() + file);
  Requery();
  return true;
}
