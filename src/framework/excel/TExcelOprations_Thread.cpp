/*
 * Exports rows to an .xlsx workbook, starting no thread of its own. The Start overloads clean the
 * sheet name, ask for a file name and wrap their source (a fresh query, an open query or plain
 * rows) in two callbacks, hasRow(r) and cell(r, c). finish runs write under a progress window,
 * then reports the outcome and opens the file. write pulls rows in ascending order and streams
 * them into a temporary file that replaces the target at the very end. Dialogs, progress and
 * opening go through ExcelExportUi::ui(), a process-wide object that setUi can swap.
 */
#include "excel/TExcelOprations_Thread.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#include <memory>

#include <xlsxwriter.h>

#include "core/Exceptions.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"
#include "gui/MessageService.h"
#include "gui/FileDialogs.h"

const QString TExcelOprations_Thread::Excel_MsgCompleteExport = QStringLiteral("عملیات انتقال به اکسل با موفقیت به پایان رسید.");
const QString TExcelOprations_Thread::Excel_MsgErrorExport = QStringLiteral("عملیات با خطا روبه رو شد!");
const QString TExcelOprations_Thread::Excel_TitleProgress = QStringLiteral("درحال ارسال اطلاعات به اکسل");
const QString TExcelOprations_Thread::Excel_MsgEmptyExcel = QStringLiteral("داده ای برای ذخیره در اکسل موجود نمی باشد!");
// Heads the message when an exception escapes the writing step; errors that write reports itself
// use Excel_MsgErrorExport instead.
const QString TExcelOprations_Thread::Excel_MsgStartError = QStringLiteral("خطا در خروجی گرفتن از اکسل، متن خطا:");

namespace {

// Stands between the general failure message and the detail text that follows it.
const QString kErrorTextLabel = QStringLiteral("متن خطا:");
// The save dialog's folder is remembered under this key.
const QString kFolderKey = QStringLiteral("ExcelExport");

// The desktop implementation. Without a QApplication there can be no widgets, so the save dialog
// then counts as cancelled and the progress calls do nothing.
class RealExcelUi : public IExcelExportUi {
 public:
  QString askSaveFileName() override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QString();
    QFileDialog dlg(QApplication::activeWindow());
    FileDialogs::prepare(dlg, QStringLiteral("کاربرگ اکسل (*.xlsx)"));
    dlg.setWindowTitle(QStringLiteral("ذخیره در اکسل"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // the dialog adds the extension itself, so it also confirms replacing the final name
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    // in the folder last used for an export, else the user's documents
    dlg.setDirectory(FileDialogs::startFolder(kFolderKey));
    // An empty name is how a cancel is reported; the folder is remembered only after a real
    // choice.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    FileDialogs::rememberFolder(kFolderKey, dlg.selectedFiles().first());
    return dlg.selectedFiles().first();
  }
  void progressBegin(const QString& title, int maximum) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The range is at least 1. m_dlg stays null until this point, which is what progressStep tests
    // before touching it.
    m_dlg = std::make_unique<QProgressDialog>(title, QString(), 0, qMax(1, maximum), QApplication::activeWindow());
    m_dlg->setWindowModality(Qt::ApplicationModal);
    m_dlg->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The export has no way to be interrupted, so no cancel button is offered.
    m_dlg->setCancelButton(nullptr);
    // Qt otherwise holds a progress dialog back for a few seconds; zero shows it at once.
    m_dlg->setMinimumDuration(0);
    m_dlg->setValue(0);
    m_dlg->show();
    // Lets the new window paint before the export loop occupies this thread. User input stays
    // queued, so no click can start something else in the middle.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void progressStep(int position) override {
    if (!m_dlg) return;
    if (m_dlg->maximum() == 0) {  // a busy bar: its rows counted now and then
      if (position % 5000 == 0) m_dlg->repaint();
      return;
    }
    // repainting for every one of a million rows would cost more than the export
    const int stride = qMax(1, m_dlg->maximum() / 200);
    // Redraws about 200 times in all: with a maximum of 1,000,000 the stride is 5000, with 150 it
    // is 1. The last position is let through whatever the stride, so the bar ends full.
    if (position != m_dlg->maximum() && position - m_dlg->value() < stride) return;
    m_dlg->setValue(position);
    m_dlg->repaint();
  }
  void progressEnd() override { m_dlg.reset(); }
  bool openFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

 private:
  std::unique_ptr<QProgressDialog> m_dlg;
};

// The installed replacement, not owned; while it is null, ui() falls back to the real one. Whoever
// installs an object must keep it alive until it is replaced or reset.
IExcelExportUi* g_ui = nullptr;

// Keeps the progress window up only while the export runs.
struct ProgressScope {
  // Held by reference, so begin and end reach the same object even if setUi is called in between.
  // The destructor also runs when an exception unwinds, which closes the window before the error
  // message appears.
  IExcelExportUi& ui;
  ProgressScope(IExcelExportUi& u, const QString& title, int max) : ui(u) { ui.progressBegin(title, max); }
  ~ProgressScope() { ui.progressEnd(); }
};

// Builds one cell format. The workbook owns the result and frees it in workbook_close, so it must
// not be used after that. An invalid colour means no fill, which is how the body formats ask for a
// plain background.
lxw_format* makeFormat(lxw_workbook* wb, const QString& font, double size, bool bold, const QColor& back, bool centre) {
  lxw_format* f = workbook_add_format(wb);
  format_set_font_name(f, font.toUtf8().constData());
  format_set_font_size(f, size);
  if (bold) format_set_bold(f);
  if (back.isValid()) {
    // Packs the colour as 0xRRGGBB, so red, green and blue of 0xDF give 0xDFDFDF.
    format_set_bg_color(f, (back.red() << 16) | (back.green() << 8) | back.blue());
    format_set_pattern(f, LXW_PATTERN_SOLID);
  }
  if (centre) format_set_align(f, LXW_ALIGN_CENTER);
  format_set_border(f, LXW_BORDER_THIN);
  return f;
}

}  // namespace

namespace ExcelExportUi {
IExcelExportUi& ui() {
  static RealExcelUi real;
  return g_ui ? *g_ui : real;
}
void setUi(IExcelExportUi* u) { g_ui = u; }
}  // namespace ExcelExportUi

// Turns any text into a name Excel takes for a sheet. The order matters: leading apostrophes go
// before the cut, so they use up none of the length, and trailing ones after it, because the cut
// can expose a new one. With maxLength 2, "O'Neil" becomes "O'" and then "O".
QString TExcelOprations_Thread::CleanSheetName(const QString& name, int maxLength) {
  QString s = name;
  s.replace('/', '-').replace('\\', '-').replace('[', '(').replace(']', ')').replace('*', '-');
  s.replace(':', '-').replace('?', '-');
  while (s.startsWith('\'')) s.remove(0, 1);
  // Excel allows 31 characters at most, so a larger maxLength is lowered to that and one below 1
  // is raised to 1.
  s = s.left(qBound(1, maxLength, 31));
  while (s.endsWith('\'')) s.chop(1);
  // A name that is empty or only blanks after the cleaning gets a fixed fallback.
  if (s.trimmed().isEmpty()) s = QStringLiteral("Sheet1");
  // Excel reserves the name History in any letter case, so "history" becomes "history1".
  if (s.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) s += '1';
  return s;
}

// Brings a source value down to what write handles: null becomes an invalid variant (an empty
// cell), integers, doubles and strings pass unchanged, and other types become text through
// TFieldValue.
QVariant TExcelOprations_Thread::CellValue(const QVariant& v) {
  if (v.isNull()) return QVariant();
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::QString:
      return v;
    default:
      return QVariant(TFieldValue(v).AsString());
  }
}

// Decides whether a value goes out as a number cell. Number types always do; text does only when
// it is a plain decimal, so "1250.50" gives 1250.5 while "007" and "1,250" stay text. The caller
// may use out only when the result is true.
bool TExcelOprations_Thread::AsNumber(const QVariant& v, double* out) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double:
      *out = v.toDouble();
      return true;
    case QMetaType::QString: {
      // decimal amounts as the database gives them; a code with a leading
      // zero, a date or a number past a double's 15 digits stays text
      static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,6})?$"));
      const QString t = v.toString();
      if (!plain.match(t).hasMatch()) return false;
      bool ok = false;
      *out = t.toDouble(&ok);
      return ok;
    }
    default:
      return false;
  }
}

// Counts in base 26 without a zero digit, hence the minus one before each division. For 28, 27 %
// 26 = 1 gives "B" and 27 / 26 = 1 remains, which gives "A", so the result is "AB". Zero or a
// negative number gives an empty string.
QString TExcelOprations_Thread::ColumnLetters(int column) {
  QString s;
  while (column > 0) {
    const int r = (column - 1) % 26;
    s.prepend(QChar('A' + r));
    column = (column - 1) / 26;
  }
  return s;
}

// Does the file work for finish. The number of captions fixes the number of columns, and cell is
// asked only for those. Each return of false has set error first; exceptions thrown by hasRow or
// cell pass through to finish.
bool TExcelOprations_Thread::write(const QString& fileName, const QString& sheet, const QStringList& headers,
                                   const std::function<bool(int)>& hasRow, const std::function<QVariant(int, int)>& cell,
                                   QString* error) {
  const int n = int(headers.size());
  if (n > LXW_COL_MAX) {
    *error = QStringLiteral("تعداد ستون ها بیش از حد مجاز اکسل است");
    return false;
  }
  // Written beside the target and moved over it only when complete, so a failed
  // export leaves an existing file as it was.
  const QFileInfo target(fileName);
  // The temporary file sits in the target's folder because a rename can replace a file in one step
  // only within one file system. Until the rename succeeds, the QTemporaryFile deletes it on every
  // way out.
  QTemporaryFile tmp(target.absolutePath() + "/." + target.completeBaseName() + "-XXXXXX.xlsx");
  if (!tmp.open()) {
    *error = QStringLiteral("امکان نوشتن در این پوشه وجود ندارد:\n%1").arg(target.absolutePath());
    return false;
  }
  // Closed so that the library can open the file by name; the object still owns the name and its
  // removal.
  tmp.close();
  const QByteArray tmpName = QFile::encodeName(tmp.fileName());

  lxw_workbook_options options = {};
  // In this mode a finished row is flushed once a later one begins and cannot be written again, so
  // the header must come first and the rows in rising order.
  options.constant_memory = LXW_TRUE;  // rows stream to disk: large lists stay small in memory
  lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &options);
  if (!wb) {
    *error = QStringLiteral("فایل اکسل ساخته نشد");
    return false;
  }
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.toUtf8().constData());
  if (!ws) {
    // The workbook is released here too, since nothing else frees it.
    workbook_close(wb);
    *error = QStringLiteral("نام برگه اکسل پذیرفته نشد: %1").arg(sheet);
    return false;
  }
  // The formats are made once and shared by all cells, so the workbook does not gather one for
  // every cell written.
  lxw_format* head = makeFormat(wb, Style.sFontHeader, Style.iFontSizeHeader, true, Style.cHeaderBackColor,
                                Style.bHorizontalCenter);
  lxw_format* body = makeFormat(wb, Style.sFontRecord, Style.iFontSizeRecord, false, QColor(), Style.bHorizontalCenter);
  lxw_format* whole = makeFormat(wb, Style.sFontRecord, Style.iFontSizeRecord, false, QColor(), Style.bHorizontalCenter);
  format_set_num_format(whole, "#,##0");
  // a decimal shows as many places as the window showed it ("8.30" stays 8.30), up to four
  lxw_format* decimals[4] = {};
  // Index places - 1 holds the format for that many decimals: decimals[0] is "#,##0.0" and
  // decimals[3] is "#,##0.0000".
  for (int places = 1; places <= 4; ++places) {
    decimals[places - 1] = makeFormat(wb, Style.sFontRecord, Style.iFontSizeRecord, false, QColor(), Style.bHorizontalCenter);
    format_set_num_format(decimals[places - 1], ("#,##0." + QByteArray(places, '0')).constData());
  }
  // Without the check, n = 0 would make n - 1 wrap round to a huge unsigned column number.
  if (n > 0) worksheet_set_column(ws, 0, lxw_col_t(n - 1), Style.iColumnWidth, nullptr);
  // a Persian sheet reads from the right
  worksheet_right_to_left(ws);

  // Holds the first error from here on. The loops test it before going on, so after a failure no
  // further row is fetched from the source.
  lxw_error err = LXW_NO_ERROR;
  for (int c = 0; c < n && err == LXW_NO_ERROR; ++c)
    err = worksheet_write_string(ws, 0, lxw_col_t(c), headers[c].toUtf8().constData(), head);
  IExcelExportUi& ui = ExcelExportUi::ui();
  bool tooMany = false;
  for (int r = 0; err == LXW_NO_ERROR && hasRow(r); ++r) {
    // Row r lands on sheet row r + 1, counted from zero, below the header. With the limit of
    // 1048576 rows, r = 1048574 is the last that fits; the next one stops the export as an error
    // instead of dropping rows silently.
    if (r + 2 > int(LXW_ROW_MAX)) {  // the header row and this one
      tooMany = true;
      break;
    }
    ui.progressStep(r + 1);
    for (int c = 0; c < n && err == LXW_NO_ERROR; ++c) {
      const QVariant v = cell(r, c);
      // amounts and counts go in as numbers (sums and sorts work on them), the rest as text
      const QString text = v.isNull() ? QString() : v.toString();
      double number = 0;
      // A blank cell is still written with the body format, so that gaps in the list keep their
      // border.
      if (text.isEmpty()) err = worksheet_write_blank(ws, lxw_row_t(r + 1), lxw_col_t(c), body);
      else if (AsNumber(v, &number))
      {
        // Counts the digits after the point in the text form: "8.30" has its dot at 1 and size 4,
        // so 2 places and decimals[1]; "1250" has no dot and uses whole. "1.234567" is capped at 4
        // shown places, but the cell keeps the full value.
        const int dot = int(text.indexOf(QLatin1Char('.')));
        const int places = dot < 0 ? 0 : qBound(1, int(text.size()) - dot - 1, 4);
        err = worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), number,
                                     places == 0 ? whole : decimals[places - 1]);
      }
      else err = worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), text.toUtf8().constData(), body);
    }
  }
  // Closing completes the file and frees the workbook with its formats, so it runs before the
  // errors are looked at, whatever happened in the loops.
  const lxw_error closeErr = workbook_close(wb);
  if (tooMany) {
    *error = QStringLiteral("تعداد سطرها بیش از حد مجاز اکسل است");
    return false;
  }
  // An earlier write error is kept, as it lies nearer the cause than a failure while closing.
  if (err == LXW_NO_ERROR) err = closeErr;
  if (err != LXW_NO_ERROR) {
    *error = QString::fromUtf8(lxw_strerror(err));
    return false;
  }
  // one step: the chosen name holds either the old file or the whole new one
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmp.fileName()).constData()),
                          std::filesystem::path(QFile::encodeName(fileName).constData()), ec);
  if (ec) {
    *error = QStringLiteral("فایل اکسل ذخیره نشد:\n%1\n%2").arg(fileName, QString::fromLocal8Bit(ec.message()));
    return false;
  }
  // After the rename the temporary name no longer exists, so the object has nothing left to
  // delete.
  tmp.setAutoRemove(false);
  return true;
}

// The common end of the Start overloads: runs write, then tells the user how it went. The
// callbacks are used only during this call, so they may refer to the caller's local variables.
bool TExcelOprations_Thread::finish(const QString& fileName, const QString& sheet, const QStringList& headers, int rows,
                                    const std::function<bool(int)>& hasRow,
                                    const std::function<QVariant(int, int)>& cell) {
  IExcelExportUi& ui = ExcelExportUi::ui();
  QString error;
  bool ok;
  // The progress window lives only inside this block, so it is gone before any message below is
  // shown.
  try {
    // an unknown number of rows shows as a busy bar (maximum 0)
    ProgressScope progress(ui, Excel_TitleProgress, qMax(0, rows));
    ok = write(fileName, sheet, headers, hasRow, cell, &error);
  } catch (const std::exception& e) {
    MessageService::plain(Excel_MsgStartError + "\n" + QString::fromUtf8(e.what()));
    return false;
  }
  if (!ok) {
    MessageService::answerer().alarm(Excel_MsgErrorExport + "\n\r" + kErrorTextLabel + error, ErrorMsg, false);
    return false;
  }
  // Set only after a complete export, so a failed one leaves the previous name in place. Whether
  // the desktop manages to open the file does not change the result.
  sLastFileName = fileName;
  ui.openFile(fileName);
  MessageService::answerer().alarm(Excel_MsgCompleteExport, InfoMsg, false);
  return true;
}

// Runs the query itself. The file name is asked for first, so a cancel costs no connection and no
// query. Failures to connect or query are thrown and turned into a message by the handlers at the
// end.
bool TExcelOprations_Thread::Start(const QString& SQLQuery, const SqlParams& params, const QString& SheetName,
                                   const QStringList& ListHeaderTable, TADOConnection& ADOConn,
                                   const QStringList& FieldNames) {
  const QString sheet = CleanSheetName(SheetName, 30);
  const QString fileName = ExcelExportUi::ui().askSaveFileName();
  if (fileName.isEmpty()) return false;
  try {
    // a connection of its own, so the export does not disturb the list's
    TADOConnection conn;
    TDbError openError;
    if (!conn.open(ADOConn.params(), &openError)) throw EDatabaseError(openError.text());
    // Read forward in blocks: the first rows go into the workbook before the
    // last is read, and a million-line list is never held whole.
    TADOQuery q;
    q.OpenForward(conn, SQLQuery, params, 5000);
    if (q.IsEmpty()) {
      MessageService::answerer().alarm(Excel_MsgEmptyExcel, ErrorMsg, false);
      return false;
    }
    // column c shows field c, or the field named FieldNames[c]
    QVector<int> source;
    // Maps each caption to a field index, -1 meaning an empty column. With three captions, two
    // fields and no FieldNames the map is 0, 1, -1. A given name that the result lacks stops the
    // export, while captions beyond the end of FieldNames stay empty.
    for (int c = 0; c < ListHeaderTable.size(); ++c) {
      int f = c < q.FieldNames().size() ? c : -1;
      if (!FieldNames.isEmpty()) {
        f = c < FieldNames.size() ? q.FieldIndex(FieldNames[c]) : -1;
        if (f < 0 && c < FieldNames.size())
          throw Exception(QStringLiteral("فیلد %1 در نتیجه پرس و جو نیست").arg(FieldNames[c]));
      }
      source.append(f);
    }
    // Fetches until row r is there or the query is exhausted. Rows before r can be released
    // because write never goes back to an earlier row; row numbers keep counting from the start of
    // the result.
    const auto hasRow = [&q](int r) {
      while (r >= q.RecordCount() && !q.AllRead()) {
        q.ReleaseBefore(r);
        q.FetchMore();
      }
      return r < q.RecordCount();
    };
    // The total is known only if the first read already reached the end; otherwise -1 goes to
    // finish.
    return finish(fileName, sheet, ListHeaderTable, q.AllRead() ? q.RecordCount() : -1, hasRow,
                  [&q, &source](int r, int c) {
                    return source[c] >= 0 ? CellValue(q.Value(r, source[c])) : QVariant();
                  });
  } catch (const Exception& e) {
    MessageService::answerer().alarm(Excel_MsgErrorExport + "\n\r" + kErrorTextLabel + e.message(), ErrorMsg, false);
    return false;
  } catch (const std::exception& e) {
    MessageService::answerer().alarm(Excel_MsgErrorExport + "\n\r" + kErrorTextLabel + QString::fromUtf8(e.what()),
                                     ErrorMsg, false);
    return false;
  }
}

// Exports from a query the caller already holds open, reading its rows by index. A column that is
// not visible keeps its caption and place but has empty cells, so the captions must follow the
// field order.
bool TExcelOprations_Thread::Start(const TADOQuery& AADOQuery, const QString& SheetName,
                                   const QStringList& ListHeaderTable, const QHash<QString, bool>& AColumnVisible) {
  const QString sheet = CleanSheetName(SheetName, 31);
  const QString fileName = ExcelExportUi::ui().askSaveFileName();
  if (fileName.isEmpty()) return false;
  if (!AADOQuery.Active() || AADOQuery.IsEmpty()) {
    MessageService::answerer().alarm(Excel_MsgEmptyExcel, ErrorMsg, false);
    return false;
  }
  const QStringList fields = AADOQuery.FieldNames();
  QVector<bool> shown(fields.size());
  // Compares names one by one because a hash lookup would be case-sensitive. Fields that
  // AColumnVisible does not mention stay false and come out empty.
  for (int i = 0; i < fields.size(); ++i) {
    for (auto it = AColumnVisible.constBegin(); it != AColumnVisible.constEnd(); ++it)
      if (it.key().compare(fields[i], Qt::CaseInsensitive) == 0) shown[i] = it.value();
  }
  const int count = AADOQuery.RecordCount();
  return finish(fileName, sheet, ListHeaderTable, count, [count](int r) { return r < count; }, [&](int r, int c) {
    return c < fields.size() && shown[c] ? CellValue(AADOQuery.Value(r, c)) : QVariant();
  });
}

// Rows may differ in length: missing values become empty cells, and values beyond the last caption
// are left out.
bool TExcelOprations_Thread::Start(const QVector<QVector<QVariant>>& rows, const QString& SheetName,
                                   const QStringList& ListHeaderTable) {
  const QString sheet = CleanSheetName(SheetName, 31);
  const QString fileName = ExcelExportUi::ui().askSaveFileName();
  if (fileName.isEmpty()) return false;
  if (rows.isEmpty()) {
    MessageService::answerer().alarm(Excel_MsgEmptyExcel, ErrorMsg, false);
    return false;
  }
  const int count = int(rows.size());
  return finish(fileName, sheet, ListHeaderTable, count, [count](int r) { return r < count; }, [&rows](int r, int c) {
    return c < rows[r].size() ? CellValue(rows[r][c]) : QVariant();
  });
}
