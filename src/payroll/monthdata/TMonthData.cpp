/*
 * Runs the monthly work data of one workshop: ShowListMonthData picks the workshop, opens the
 * window and wires its commands to the methods here. monthOf turns the window's year and month
 * text into checked numbers before the database is asked. Generation has its own procedure, while
 * paste and import build parallel lists and hand them to insertRows. refill then reloads the grid
 * if the window is open. GKargahCode, frmMonthlyData and ADOQ_ClipBoard are shared state, so the
 * workshop has to be picked first.
 */
#include "monthdata/TMonthData.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <limits>

#include "common/PayrollStore.h"
#include "common/PayrollValues.h"
#include "common/ValueGridModel.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "lists/TPersonel.h"
#include "lists/TfrmKargahSelect.h"
#include "monthdata/TExcelSheet.h"
#include "monthdata/TfrmDataEntryMonthData.h"
#include "monthdata/TfrmExcelFieldPreViewElemnt.h"
#include "monthdata/TfrmMonthlyData.h"
#include "tools/ToolDialogs.h"

namespace {

const QString kSheetName = QStringLiteral("Sheet1");

// A whole number that fits an integer column.
bool integerOf(const QString& text, qint64* out) {
  bool ok = false;
  // Read as 64 bits first, so that 2147483648 is seen to exceed the 32-bit range and is refused
  // instead of wrapping round. On false, out keeps what it had.
  const qint64 v = PayrollValues::NormalizeNumberText(text).toLongLong(&ok);
  if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return false;
  *out = v;
  return true;
}

// A write of the month's values: the server's checks of them, or its refusal
// for another's work at the same moment, are told and answer false, with
// nothing written.
bool writeValues(const std::function<void()>& write) {
  bool checked = false;
  // Written has to stand first: it runs the lambda that sets checked. With checked first, still
  // false, the write would never run.
  return RefusalMessage::Written(DbWork::Record, [&] { checked = PayrollStore::RunChecked(write); }) && checked;
}

}  // namespace

TMonthData::TMonthData(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

TMonthData::~TMonthData() = default;

// Looked up at each call: a module given to the constructor wins over the global DMMain, and a
// global set later is still found. With neither it throws, so callers need no null test.
TDMMain& TMonthData::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return *d;
}

// Both outputs are written even when the answer is false: "abc" leaves 0 and "13" leaves 13, so
// callers use them after true alone. One message covers a bad year and a bad month.
bool TMonthData::monthOf(const QString& PYear, const QString& PMonth, int& year, int& month) const {
  bool okYear = false, okMonth = false;
  year = PYear.trimmed().toInt(&okYear);
  month = PMonth.trimmed().toInt(&okMonth);
  if (okYear && okMonth && year >= 1 && year <= 9999 && month >= 1 && month <= 12) return true;
  MessageService::alarm(kMsgBadMonth, ErrorMsg);
  return false;
}

// ---------------------------------------------------------------- the window

void TMonthData::ShowListMonthData() {
  // Renewed before the workshop is picked, so rows copied during an earlier opening can't be
  // pasted in this one.
  ADOQ_ClipBoard = std::make_unique<TADOQuery>();
  if (!TfrmKargahSelect::PickKargah(GKargahCode, GKargahName)) {
    MessageService::alarm(TPersonel::kMsgNoKargah, ErrorMsg);
    return;
  }
  TfrmMonthlyData form;
  frmMonthlyData = &form;
  // Declared after form, so it is destroyed first: the pointer is null again before the window
  // goes, also when an exception leaves the method.
  struct Reset {
    TfrmMonthlyData*& f;
    ~Reset() { f = nullptr; }
  } reset{frmMonthlyData};

  TDateCls today;
  today.GetTodayShamsiDate();
  // Set before the signals are connected; otherwise the change of month would already call
  // FillGrid. Month "7" becomes index 6, and text that is no number gives 0 - 1 = -1, which is
  // held at 0.
  form.edYear->SetValue(today.fiYear);
  form.cmboMonth->setCurrentIndex(qBound(0, today.fiMonth.toInt() - 1, 11));
  form.pnlKargah->setText(QStringLiteral("کارکرد ماهانه کارگاه ") + GKargahName);

  TfrmMonthlyData* f = &form;
  connect(f->cmboMonth, &QComboBox::currentIndexChanged, this, [this, f] { FillGrid(f->Year(), f->Month()); });
  connect(f->btnInsertList, &QPushButton::clicked, this, [this, f] {
    Insert_MonthList_withPersonelAndKarkerd(f->Year(), f->Month());
    // Refilled whatever the generation did, so a month that already had rows is shown as well.
    FillGrid(f->Year(), f->Month());
  });
  auto dataEntry = [this, f] {
    const int row = f->DBGridList->CurrentRecord();
    if (!f->ADOQList.Active() || row < 0) return;
    DataEnrtyMonthData(f->Year(), f->Month(), f->ADOQList.Value(row, 0).toString());
  };
  connect(f->btnDataEntry, &QPushButton::clicked, this, dataEntry);
  connect(f->popDataEntry, &QAction::triggered, this, dataEntry);
  connect(f->btnCopy, &QAction::triggered, this, [this, f] { CopyToClipBoard(f->Year(), f->Month()); });
  connect(f->btnPaste, &QAction::triggered, this, [this, f] { PastToClipBoard(f->Year(), f->Month()); });
  connect(f->btnImport, &QAction::triggered, this, [this] { btnImportClick(); });
  connect(f->btnExport, &QAction::triggered, this, [this] { ExportToExcel(); });
  connect(f->btnDelete, &QAction::triggered, this, [this, f] { DeleteMonthlyData(f->Year(), f->Month()); });
  form.exec();
}

void TMonthData::FillGrid(const QString& PYear, const QString& PMonth) {
  if (!frmMonthlyData) return;
  int year = 0, month = 0;
  if (!monthOf(PYear, PMonth, year, month)) return;
  TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PAR_MonthDate"));
  call.Arg(QStringLiteral("iYear"), year, QStringLiteral("integer"))
      .Arg(QStringLiteral("iMonth"), month, QStringLiteral("integer"))
      .Arg(QStringLiteral("KargahCode"), GKargahCode.toLongLong(), QStringLiteral("integer"));
  // The order matters: the cursor fills ADOQList, FormatColumns builds the grid's columns from the
  // field names it brought, and the refresh comes last, over finished columns.
  call.OpenCursor(frmMonthlyData->ADOQList);
  frmMonthlyData->FormatColumns(MonthItems());
  frmMonthlyData->DBGridList->RefreshData();
}

// Read from the server at each call and kept in the order the function returns. ImportFromExcel
// relies on that order, as it pairs items with sheet columns by position.
QList<TMonthItem> TMonthData::MonthItems() const {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT ID, ElementName, KarkerdType FROM FUN_PAR_MonthItems()"),
                               dm().MainADOConnection);
  QList<TMonthItem> items;
  for (int i = 0; i < q.RecordCount(); ++i) {
    // A missing kind becomes 0 here; ImportFromExcel turns 0 back into null when it writes the
    // rows.
    const QVariant kind = q.Value(i, 2);
    items << TMonthItem{q.Value(i, 0).toLongLong(), q.Value(i, 1).toString(), kind.isNull() ? 0 : int(kind.toLongLong())};
  }
  return items;
}

void TMonthData::refill(const QString& PYear, const QString& PMonth) {
  if (frmMonthlyData) FillGrid(PYear, PMonth);
}

// ---------------------------------------------------------------- filling a month

void TMonthData::Insert_MonthList_withPersonelAndKarkerd(const QString& PYear, const QString& PMonth) {
  int year = 0, month = 0;
  if (!monthOf(PYear, PMonth, year, month)) return;
  // a month that has rows stays as it is, without a word
  TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PAR_MonthGenerate"));
  call.Arg(QStringLiteral("iYear"), year, QStringLiteral("integer"))
      .Arg(QStringLiteral("iMonth"), month, QStringLiteral("integer"))
      .Arg(QStringLiteral("KargahCode"), GKargahCode.toLongLong(), QStringLiteral("integer"));
  RefusalMessage::Written(DbWork::Record, [&call] { call.Exec(); });
}

// The four lists run in parallel: entry i of each makes one row, so they must be equally long. Two
// persons with three items give six entries per list, each person's ID repeated three times.
bool TMonthData::insertRows(int year, int month, const QVariantList& persons, const QVariantList& items,
                            const QVariantList& kinds, const QVariantList& values) {
  TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PAR_MonthInsertRows"));
  call.Arg(QStringLiteral("iYear"), year, QStringLiteral("integer"))
      .Arg(QStringLiteral("iMonth"), month, QStringLiteral("integer"))
      .Arg(QStringLiteral("KargahCode"), GKargahCode.toLongLong(), QStringLiteral("integer"))
      .Arg(QStringLiteral("PersonelIDs"), persons, QStringLiteral("integer[]"))
      .Arg(QStringLiteral("ElemntIDs"), items, QStringLiteral("integer[]"))
      .Arg(QStringLiteral("KarkerdTypes"), kinds, QStringLiteral("integer[]"))
      .Arg(QStringLiteral("EValues"), values, QStringLiteral("numeric[]"));
  if (!writeValues([&call] { call.Exec(); })) return false;
  // A negative scalar is the procedure's answer for a month that already had rows. Other refusals
  // were told by writeValues, so this case alone needs a message here.
  if (call.Scalar().toLongLong() >= 0) return true;
  MessageService::alarm(kMsgMonthFilled, ErrorMsg);
  return false;
}

void TMonthData::CopyToClipBoard(const QString& PYear, const QString& PMonth) {
  int year = 0, month = 0;
  if (!monthOf(PYear, PMonth, year, month)) return;
  if (!ADOQ_ClipBoard) ADOQ_ClipBoard = std::make_unique<TADOQuery>();
  // A new copy replaces the one before. All columns are taken, because PastToClipBoard finds the
  // ones it needs by name; a month without rows leaves an empty copy, which the paste refuses.
  dm().MainADOFun.FillADOQuery(*ADOQ_ClipBoard,
                               QStringLiteral("SELECT * FROM tbl_WMonthlyData WHERE iYear = :y AND iMonth = :m "
                                              "AND KargahCode = :k ORDER BY ID"),
                               dm().MainADOConnection,
                               {{QStringLiteral("y"), year},
                                {QStringLiteral("m"), month},
                                {QStringLiteral("k"), GKargahCode.toLongLong()}});
  MessageService::alarm(kMsgCopied, InfoMsg);
}

void TMonthData::PastToClipBoard(const QString& PYear, const QString& PMonth) {
  if (!ADOQ_ClipBoard || !ADOQ_ClipBoard->Active() || ADOQ_ClipBoard->IsEmpty()) {
    MessageService::alarm(kMsgClipboardEmpty, ErrorMsg);
    return;
  }
  int year = 0, month = 0;
  if (!monthOf(PYear, PMonth, year, month)) return;
  const TADOQuery& q = *ADOQ_ClipBoard;
  // Looked up by name, since SELECT * leaves the column order to the table. The copied year, month
  // and workshop are left behind; insertRows puts in the target month and the current workshop.
  const int person = q.FieldIndex(QStringLiteral("PersonelID")), item = q.FieldIndex(QStringLiteral("ElemntID")),
            kind = q.FieldIndex(QStringLiteral("KarkerdType")), value = q.FieldIndex(QStringLiteral("EValue"));
  QVariantList persons, items, kinds, values;
  for (int r = 0; r < q.RecordCount(); ++r) {
    persons << q.Value(r, person);
    items << q.Value(r, item);
    kinds << q.Value(r, kind);
    values << q.Value(r, value);
  }
  if (!insertRows(year, month, persons, items, kinds, values)) return;
  refill(PYear, PMonth);
  MessageService::alarm(kMsgPasted, InfoMsg);
}

void TMonthData::DeleteMonthlyData(const QString& PYear, const QString& PMonth) {
  int year = 0, month = 0;
  if (!monthOf(PYear, PMonth, year, month)) return;
  if (!MessageService::askDestructive(kMsgDelete1)) return;
  if (!MessageService::askDestructive(kMsgDelete2)) return;
  // Takes the rows of all persons in the month, while the workshop in the condition leaves other
  // workshops' rows alone.
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("DELETE FROM tbl_WMonthlyData WHERE iYear = :y AND iMonth = :m AND KargahCode = :k"),
      dm().MainADOConnection,
      {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("k"), GKargahCode.toLongLong()}});
  refill(PYear, PMonth);
}

// ---------------------------------------------------------------- one person's values

void TMonthData::DataEnrtyMonthData(const QString& AYear, const QString& AMonth, const QString& APersonelID) {
  int year = 0, month = 0;
  if (!monthOf(AYear, AMonth, year, month)) return;
  TfrmDataEntryMonthData dialog(frmMonthlyData);
  // Has to live until dialog.exec returns, because the model and the lambdas below work on this
  // very object.
  TADOQuery values;
  dm().MainADOFun.FillADOQuery(
      values,
      QStringLiteral("SELECT MD.*, E.ElementName, CASE MD.KarkerdType WHEN 1 THEN 'روز' WHEN 2 THEN 'دقیقه.ساعت' "
                     "WHEN 3 THEN 'مبلغ' END AS KindName "
                     "FROM tbl_WMonthlyData AS MD LEFT JOIN tbl_WElement AS E ON MD.ElemntID = E.ID "
                     "WHERE MD.iYear = :y AND MD.iMonth = :m AND MD.PersonelID = :p ORDER BY MD.ElemntID, MD.ID"),
      dm().MainADOConnection,
      {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("p"), APersonelID.toLongLong()}});
  auto* model = new TValueGridModel(dialog.DBGridList);
  // One person's rows mix days, hours and amounts, so the kind is read per row. Display and
  // parsing share this lookup, so a value is typed by the same rule it is shown with.
  auto kindOf = [&values](int row) {
    return int(values.Value(row, values.FieldIndex(QStringLiteral("KarkerdType"))).toLongLong());
  };
  model->SetColumns({{QStringLiteral("ElementName"), QStringLiteral("عنوان آیتم ها"), false, {}},
                     {QStringLiteral("EValue"), QStringLiteral("مقدار"), true, PayrollValues::MonthValueFormat(3),
                      [kindOf](int row) { return PayrollValues::MonthValueFormat(kindOf(row)); }},
                     {QStringLiteral("KindName"), QStringLiteral("نوع"), false, {}}});
  model->SetDataSet(&values);
  model->SetWriter([this, &values, kindOf](int row, const QString&, const QString& typed, QVariant* stored) {
    QString why;
    // Parsed by the kind of its row before the server is asked, so bad text costs no round trip.
    // On success stored holds the value that is sent.
    if (!PayrollValues::ParseMonthValue(typed, kindOf(row), stored, &why)) {
      MessageService::alarm(why, ErrorMsg);
      return false;
    }
    // the server checks the value again; a refusal keeps the old value
    return writeValues([&] {
      TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PAR_MonthSetValue"));
      call.Arg(QStringLiteral("MonthDataID"), values.Value(row, values.FieldIndex(QStringLiteral("ID"))),
               QStringLiteral("bigint"))
          .Arg(QStringLiteral("EValue"), *stored, QStringLiteral("numeric"));
      call.Exec();
    });
  });
  dialog.DBGridList->setModel(model);
  dialog.DBGridList->horizontalHeader()->resizeSection(0, 260);
  dialog.DBGridList->horizontalHeader()->resizeSection(1, 160);

  int row = -1;
  if (frmMonthlyData) {
    TDBGrid* grid = frmMonthlyData->DBGridList;
    row = grid->CurrentViewRow();
    // The view row is the place on screen, kept to return to it; the record is the index into
    // ADOQList, used to fetch the name in field 2.
    const int record = grid->CurrentRecord();
    if (record >= 0) dialog.pnlHeader->setText(frmMonthlyData->ADOQList.Value(record, 2).toString());
  }
  dialog.exec();
  // Values were stored while the dialog was open, so the grid is reloaded however it closed. The
  // old place is then held inside the new count: row 9 with 5 rows left goes to 4.
  refill(AYear, AMonth);
  if (frmMonthlyData && row >= 0 && frmMonthlyData->DBGridList->RowCount() > 0)
    frmMonthlyData->DBGridList->GotoViewRow(qMin(row, frmMonthlyData->DBGridList->RowCount() - 1));
}

// ---------------------------------------------------------------- Excel

void TMonthData::ExportToExcel() {
  if (!frmMonthlyData) return;
  const TADOQuery& q = frmMonthlyData->ADOQList;
  const QList<TMonthItem> items = MonthItems();
  QStringList captions;
  QHash<QString, bool> shown;
  const QStringList fields = q.FieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    captions << TfrmMonthlyData::Caption(i, fields[i], items);
    shown.insert(fields[i], true);
  }
  TExcelOprations_Thread excel;
  excel.Start(q, QStringLiteral("لیست کارکرد"), captions, shown);
}

QString TMonthData::GetPersonelID_FromWorkerCode(const QString& AWorkerCode) {
  qint64 code = 0;
  // Text that is not a whole 32-bit number is answered with empty text before a query is made.
  if (!integerOf(AWorkerCode, &code)) return {};
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT ID FROM tbl_WPersonel WHERE WorkerCode = :c"),
                               dm().MainADOConnection, {{QStringLiteral("c"), code}});
  return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("ID")).AsString();
}

void TMonthData::btnImportClick() {
  if (!frmMonthlyData) return;
  const QString file = ToolDialogs::current().openFileName(frmMonthlyData, QStringLiteral("انتقال کارکرد از اکسل"),
                                                           QString(),
                                                           kExcelFilter);
  if (file.isEmpty()) return;
  ImportFromExcel(frmMonthlyData->Year(), frmMonthlyData->Month(), file);
}

// The checks come before the one write at the end: reading, confirming the titles, the month being
// empty, then codes and cells. A single bad row returns with a message, and the lists built so far
// are dropped.
void TMonthData::ImportFromExcel(const QString& PYear, const QString& PMonth, const QString& AExcelFile) {
  int year = 0, month = 0;
  if (!monthOf(PYear, PMonth, year, month)) return;
  // the workbook is read whole before anything is written
  TExcelSheet sheet;
  QString why;
  if (!sheet.Read(AExcelFile, kSheetName, &why)) {
    MessageService::alarm(why, ErrorMsg);
    return;
  }
  const QList<TMonthItem> items = MonthItems();
  QStringList names;
  for (const TMonthItem& item : items) names << item.ElementName;
  QStringList titles;
  // Row 0 holds the titles and the items begin at column 2, so titles[0] comes from sheet column 2
  // and belongs to items[0].
  for (int c = 2; c < sheet.ColumnCount(); ++c) titles << sheet.Cell(0, c);

  TfrmExcelFieldPreViewElemnt preview(frmMonthlyData);
  preview.Fill(titles, names);
  preview.exec();
  // Past this line the titles agree with the items in number and order, which is what allows cells
  // to be matched to items by position below.
  if (!preview.bResult) return;

  // Refused here before the cells are worked through; insertRows still asks the server again, as
  // rows may arrive in between.
  TADOQuery filled;
  dm().MainADOFun.FillADOQuery(filled,
                               QStringLiteral("SELECT 1 FROM tbl_WMonthlyData WHERE iYear = :y AND iMonth = :m "
                                              "AND KargahCode = :k LIMIT 1"),
                               dm().MainADOConnection,
                               {{QStringLiteral("y"), year},
                                {QStringLiteral("m"), month},
                                {QStringLiteral("k"), GKargahCode.toLongLong()}});
  if (!filled.IsEmpty()) {
    MessageService::alarm(kMsgMonthFilled, ErrorMsg);
    return;
  }

  // the persons of every code of the sheet, in one query
  QVariantList codes;
  for (int r = 1; r < sheet.RowCount(); ++r) {
    qint64 code = 0;
    // Unreadable codes are passed over for now; the main loop below reports them with their row.
    if (!sheet.IsBlankRow(r) && integerOf(sheet.Cell(r, 0), &code)) codes << code;
  }
  QHash<qint64, QVariant> personOf;
  if (!codes.isEmpty()) {
    TADOQuery persons;
    dm().MainADOFun.FillADOQuery(persons,
                                 QStringLiteral("SELECT WorkerCode, ID FROM tbl_WPersonel "
                                                "WHERE WorkerCode = ANY(CAST(:codes AS integer[]))"),
                                 dm().MainADOConnection, {{QStringLiteral("codes"), codes}});
    // Codes without a person don't come back from the query, so a key missing from personOf marks
    // an unknown code.
    for (int i = 0; i < persons.RecordCount(); ++i) personOf.insert(persons.Value(i, 0).toLongLong(), persons.Value(i, 1));
  }

  QVariantList rowPersons, rowItems, rowKinds, rowValues;
  QSet<qint64> seen;
  for (int r = 1; r < sheet.RowCount(); ++r) {
    if (sheet.IsBlankRow(r)) continue;
    // r counts from 0 with the titles in row 0, so the first data row, r = 1, is reported as sheet
    // row 2.
    const QString sheetRow = QString::number(r + 1);
    const QString codeText = sheet.Cell(r, 0).trimmed();
    qint64 code = 0;
    if (!integerOf(codeText, &code) || !personOf.contains(code)) {
      MessageService::alarm(kMsgUnknownCode.arg(sheetRow, codeText), ErrorMsg);
      return;
    }
    // Compared as numbers, so 12 and 012 are the same code. A repeat would give one person two
    // values for an item.
    if (seen.contains(code)) {
      MessageService::alarm(kMsgRepeatedCode.arg(sheetRow, codeText), ErrorMsg);
      return;
    }
    seen.insert(code);
    for (int i = 0; i < items.size(); ++i) {
      const TMonthItem& item = items[i];
      QVariant value;
      // Item i sits in sheet column i + 2, so i = 0 reads the third column. The item's kind
      // decides how the cell is read.
      if (!PayrollValues::ParseMonthValue(sheet.Cell(r, i + 2), item.ValueKind(), &value, &why)) {
        MessageService::alarm(kMsgBadCell.arg(sheetRow, titles.value(i), why), ErrorMsg);
        return;
      }
      rowPersons << personOf.value(code);
      rowItems << item.ID;
      // as the item has it; generation alone puts 3 for none
      rowKinds << (item.KarkerdType ? QVariant(item.KarkerdType) : QVariant());
      rowValues << value;
    }
  }
  // Empty when all rows below the titles were blank, since a row with content either adds its code
  // or has already returned.
  if (seen.isEmpty()) {
    MessageService::alarm(kMsgNoRows, ErrorMsg);
    return;
  }
  if (!insertRows(year, month, rowPersons, rowItems, rowKinds, rowValues)) return;
  refill(PYear, PMonth);
  MessageService::alarm(kMsgImported, InfoMsg);
}
