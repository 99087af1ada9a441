/*
 * Shows the rows of one book and writes them to a file named by today's Solar date. The caller
 * must fill ADOQList, set iFileType and call RefreshGrid before the window is shown. CreateFile
 * then picks the branch: a workbook is a template copy filled in place, a CSV is written from
 * scratch. Both take their rows from the query behind the grid, and failures are reported here
 * with an empty path returned.
 */
#include "commercial/TfrmDaftarTejary_Report.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "commercial/DaftarFiles.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "core/AppPaths.h"
#include "date/TDateCls.h"
#include "excel/TExcelOprations_Thread.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "opening/TAmountDelegate.h"

// Empty until someone sets it; documents() then falls back to the user's folder. Being static, it
// redirects all report windows at once.
std::function<QString()> TfrmDaftarTejary_Report::DocumentsDir;

namespace {

QString todaySolar() {
  // The shared date object may be absent, for instance when the window is used without the full
  // start-up; a local one then gives the date.
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

QString documents() {
  return TfrmDaftarTejary_Report::DocumentsDir ? TfrmDaftarTejary_Report::DocumentsDir() : TGUI::GetMyDocumentPath();
}

// The old file of the day goes; a new one is made in its place.
bool prepareTarget(const QString& folder, const QString& target) {
  // mkpath creates missing parent folders too and succeeds if the folder is already there.
  if (!QDir().mkpath(folder)) return false;
  // True when nothing is in the way. An old file that cannot be removed, such as one Windows holds
  // open in another program, gives false.
  return !QFile::exists(target) || QFile::remove(target);
}

void reportFailure(const QString& reason) {
  MessageService::alarm(QStringLiteral("فایل دفتر تجاری ساخته نشد: ") + reason, ErrorMsg);
}

}  // namespace

// Worked out at each call, so a change of DocumentsDir takes effect at once.
QString TfrmDaftarTejary_Report::ExcelFolder() { return QDir(documents()).filePath(QStringLiteral("ExcelDafater")); }
QString TfrmDaftarTejary_Report::CsvFolder() { return QDir(documents()).filePath(QStringLiteral("CSVDafater")); }

TfrmDaftarTejary_Report::TfrmDaftarTejary_Report(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("سامانه دفاتر تجاری"));
  setSizeGripEnabled(true);
  // The window confirms nothing, so the base dialog's two buttons are hidden; the file button
  // replaces them.
  btnOK->hide();
  btnCancel->hide();
  auto* header = new QLabel(pnlMain);
  header->setAutoFillBackground(true);
  header->setStyleSheet(QStringLiteral("background-color: %1;").arg(LedgerUi::WinColor(8421440).name()));
  header->setMinimumHeight(30);
  Body()->addWidget(header);
  DBGridList = new TDBGrid(pnlMain);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->SetColumns({{QStringLiteral("Sanad_Num"), QStringLiteral("ردیف"), 70},
                          {QStringLiteral("Sanad_Date"), QStringLiteral("تاریخ"), 100},
                          {QStringLiteral("Kol"), QStringLiteral("کد کل"), 70},
                          {QStringLiteral("KolName"), QStringLiteral("عنوان حساب کل"), 200},
                          {QStringLiteral("Moeen"), QStringLiteral("کد معین"), 70},
                          {QStringLiteral("MoeenName"), QStringLiteral("عنوان حساب معین"), 200},
                          {QStringLiteral("Comment"), QStringLiteral("شرح"), 250},
                          {QStringLiteral("Bed"), QStringLiteral("مبلغ بدهکار (ریال)"), 150},
                          {QStringLiteral("Bes"), QStringLiteral("مبلغ بستانکار (ریال)"), 150}});
  // The delegates go by column number, looked up from the field name, so this has to come after
  // SetColumns.
  for (const char* f : {"Bed", "Bes"})
    DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QString::fromLatin1(f)),
                                         new TAmountDelegate(DBGridList));
  DBGridList->SetRowColors(LedgerUi::WinColor(14610415), LedgerUi::WinColor(15793151));
  DBGridList->SetDataSet(&ADOQList);
  Body()->addWidget(DBGridList, 1);
  auto* row = new QHBoxLayout;
  btnCreateFile = new QPushButton(QStringLiteral("ایجاد فایل"), pnlMain);
  btnCreateFile->setObjectName(QStringLiteral("btnCreateFile"));
  btnCreateFile->setAutoDefault(false);
  row->addWidget(btnCreateFile);
  row->addStretch(1);
  Body()->addLayout(row);
  connect(btnCreateFile, &QPushButton::clicked, this, [this] { CreateFile(); });
  resize(1100, 650);
}

void TfrmDaftarTejary_Report::RefreshGrid() { DBGridList->RefreshData(); }

QString TfrmDaftarTejary_Report::CreateFile() {
  // The day alone makes the name, so a second book of the same format made on that day replaces
  // the first: 1404/03/07 gives 1404-3-7.xlsx for each period.
  const QString stem = DaftarFiles::FileStem(todaySolar());
  QString error;
  if (iFileType == 0) {
    const QString folder = ExcelFolder();
    const QString target = QDir(folder).filePath(stem + QStringLiteral(".xlsx"));
    // Has to come before the copy, because QFile::copy does not overwrite an existing file.
    if (!prepareTarget(folder, target)) {
      reportFailure(QDir::toNativeSeparators(target));
      return QString();
    }
    const QString tpl = AppPaths::reportDir() + QStringLiteral("Daftar.xlsx");
    if (!QFile::copy(tpl, target)) {
      reportFailure(QStringLiteral("الگوی ") + QDir::toNativeSeparators(tpl) + QStringLiteral(" پیدا نشد"));
      return QString();
    }
    // The copy takes over the template's permissions; from a read-only template it would be
    // read-only and could not be filled.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    if (!DaftarFiles::FillWorkbook(target, ADOQList, &error)) {
      // A workbook that failed to fill is removed, so no bare or half-written template is left
      // looking like a finished book.
      QFile::remove(target);
      reportFailure(error);
      return QString();
    }
    MessageService::alarm(QStringLiteral("فایل با موفقیت در مسیر زیر منتقل شد   ") + QDir::toNativeSeparators(folder),
                          InfoMsg);
    ExcelExportUi::ui().openFile(target);
    return target;
  }
  if (iFileType == 1) {
    const QString folder = CsvFolder();
    const QString target = QDir(folder).filePath(stem + QStringLiteral(".CSV"));
    // The second call is skipped if the target could not be prepared. The error text is then still
    // empty, and the message names the path instead.
    if (!prepareTarget(folder, target) || !DaftarFiles::WriteCsv(target, ADOQList, &error)) {
      reportFailure(error.isEmpty() ? QDir::toNativeSeparators(target) : error);
      return QString();
    }
    return target;
  }
  return QString();
}
