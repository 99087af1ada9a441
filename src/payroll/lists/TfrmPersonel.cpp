/*
 * Builds the entry panel, the list columns and the contract button of the personnel window. The
 * window stores no persons itself: the rows come from ADOQList, and opening contracts is handed on
 * to the TPersonel that owns the form. The button and the Enter command both go through
 * btnHokmClick, and SetHokmEnabled switches them together. Because the button is a widget floating
 * over the grid and not part of a cell, placeHokmButton has to run again after whatever may move
 * the selected cell.
 */
#include "lists/TfrmPersonel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TextLengthGuard.h"
#include "date/TEditDate2.h"
#include "forms/FormControls.h"
#include "forms/KeyboardNav.h"
#include "lists/TPersonel.h"
#include "security/TIconColumn.h"

using namespace FormControls;

TfrmPersonel::TfrmPersonel(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmPersonel"));
  setWindowTitle(QStringLiteral("تعریف پرسنل و احکام حقوقی"));
  setWindowState(Qt::WindowMaximized);

  auto date = [this](const char* name) {
    auto* d = new TEditDate2(pnlData);
    d->setObjectName(QLatin1String(name));
    d->SetCheckDateInExit(false);
    return d;
  };
  // A text box that takes digits only. The values stay text because numbers of up to 50 digits, as
  // edBimeNum allows, fit no built-in integer type.
  auto digits = [this](const char* name, int maxLength) {
    TEditBox* e = Edit(pnlData, name, Str, maxLength);
    DigitsOnly(e);
    return e;
  };
  // created in entry order, which is the order of the Tab key
  edPersonelCode = digits("edPersonelCode", 9);
  edFName = Edit(pnlData, "edFName", Str, 255);
  edLName = Edit(pnlData, "edLName", Str, 255);
  edFather = Edit(pnlData, "edFather", Str, 255);
  edCodeMeli = digits("edCodeMeli", 20);
  edBimeNum = digits("edBimeNum", 50);
  edShenasname = digits("edShenasname", 50);
  edBirthDate = date("edBirthDate");
  edBirthLoc = Edit(pnlData, "edBirthLoc", Str, 100);
  cmboMeliat = Combo(pnlData, "cmboMeliat", {QStringLiteral("ایرانی"), QStringLiteral("غیر ایرانی")});
  cmboCountry = Combo(pnlData, "cmboCountry", {});
  // setEditable has to come before lineEdit(), which is null for a combo that is not editable. The
  // user may type a value that is not in the list, hence the length limit.
  cmboCountry->setEditable(true);
  TextLengthGuard::Install(cmboCountry->lineEdit(), 100);  // named by its caption
  cmboJensiat = Combo(pnlData, "cmboJensiat", {QStringLiteral("مرد"), QStringLiteral("زن")});
  cmboSarbazi = Combo(pnlData, "cmboSarbazi",
                      {QStringLiteral("انجام داده"), QStringLiteral("انجام نداده"), QStringLiteral("معاف")});
  // Nine digits at most keep the value within a 32-bit integer: 999999999 is below 2147483647.
  edSabeghe = Edit(pnlData, "edSabeghe", Int, 9);
  cmboMarity = Combo(pnlData, "cmboMarity", {QStringLiteral("متاهل"), QStringLiteral("مجرد")});
  edChild = Edit(pnlData, "edChild", Int, 9);
  edAddress = Edit(pnlData, "edAddress", Str, 500);
  cmboBimeKind = Combo(pnlData, "cmboBimeKind",
                       {QStringLiteral("خدمات درمانی"), QStringLiteral("تامین اجتماعی"), QStringLiteral("بیمه سلامت"),
                        QStringLiteral("سایر"), QStringLiteral("ندارد")});
  edBimeComment = Edit(pnlData, "edBimeComment", Str, 255);
  cmboMadrak = Combo(pnlData, "cmboMadrak",
                     {QStringLiteral("زیر دیپلم"), QStringLiteral("دیپلم"), QStringLiteral("فوق دیپلم"),
                      QStringLiteral("کارشناسی"), QStringLiteral("کارشناسی ارشد"), QStringLiteral("دکتری"),
                      QStringLiteral("فوق دکترا")});
  edReshte = Edit(pnlData, "edReshte", Str, 100);
  edStartDate = date("edStartDate");
  cmboBank = Combo(pnlData, "cmboBank", {QStringLiteral("ملت"), QStringLiteral("شهر")});
  cmboBank->setEditable(true);
  TextLengthGuard::Install(cmboBank->lineEdit(), 100);
  edAccNum = Edit(pnlData, "edAccNum", Str, 50);
  cmboActive = Combo(pnlData, "cmboActive", {QStringLiteral("فعال"), QStringLiteral("غیر فعال")});
  edEndDate = date("edEndDate");
  edUserName = Edit(pnlData, "edUserName", Str, 100);

  // Same order as the creation above, so Tab runs along the rows as they are seen. A new field
  // belongs at the same position in both places.
  const QList<QPair<QString, QWidget*>> fields = {
      {QStringLiteral("کد پرسنلی :"), edPersonelCode},
      {QStringLiteral("نام :"), edFName},
      {QStringLiteral("نام خانوادگی :"), edLName},
      {QStringLiteral("نام پدر :"), edFather},
      {QStringLiteral("کد ملی :"), edCodeMeli},
      {QStringLiteral("شماره بیمه :"), edBimeNum},
      {QStringLiteral("شماره شناسنامه :"), edShenasname},
      {QStringLiteral("تاریخ تولد :"), edBirthDate},
      {QStringLiteral("محل تولد :"), edBirthLoc},
      {QStringLiteral("ملیت :"), cmboMeliat},
      {QStringLiteral("کشور :"), cmboCountry},
      {QStringLiteral("جنسیت :"), cmboJensiat},
      {QStringLiteral("خدمت سربازی :"), cmboSarbazi},
      {QStringLiteral("سابقه به ماه :"), edSabeghe},
      {QStringLiteral("وضعیت تاهل :"), cmboMarity},
      {QStringLiteral("تعداد فرزندان :"), edChild},
      {QStringLiteral("آدرس :"), edAddress},
      {QStringLiteral("نوع بیمه :"), cmboBimeKind},
      {QStringLiteral("نام یا شرح بیمه :"), edBimeComment},
      {QStringLiteral("مدرک تحصیلی :"), cmboMadrak},
      {QStringLiteral("رشته تحصیلی :"), edReshte},
      {QStringLiteral("تاریخ شروع به کار :"), edStartDate},
      {QStringLiteral("نام بانک :"), cmboBank},
      {QStringLiteral("شماره حساب  :"), edAccNum},
      {QStringLiteral("وضعیت پرسنل :"), cmboActive},
      {QStringLiteral("تاریخ ترک کار :"), edEndDate},
      {QStringLiteral("نام کاربری :"), edUserName},
  };
  constexpr int kPerRow = 4;
  // Each field takes a pair of grid columns, four pairs to a row. Field 5 (edBimeNum) gives row 5
  // / 4 = 1 and column (5 % 4) * 2 = 2; the last one, field 26, lands in row 6, column 4. The odd
  // columns 1, 3, 5 and 7 get the stretch, so the spare width goes there.
  for (int i = 0; i < fields.size(); ++i)
    Row(DataLayout, i / kPerRow, fields[i].first, fields[i].second, (i % kPerRow) * 2);
  for (int c = 0; c < kPerRow; ++c) DataLayout->setColumnStretch(c * 2 + 1, 1);

  // the two drawn columns say what they show
  DBGridList->SetColumns({{QStringLiteral("CalActive"), QStringLiteral("وضعیت"), 70},
                          {QStringLiteral("WorkerCode"), QStringLiteral("کد پرسنلی"), 110},
                          {QStringLiteral("FullName"), QStringLiteral("نام و نام خانوادگی"), 260},
                          {QStringLiteral("BimeCode"), QStringLiteral("شماره بیمه"), 150},
                          {QStringLiteral("CodeMeli"), QStringLiteral("کد ملی"), 150},
                          {QStringLiteral("StartDate"), QStringLiteral("شروع به کار"), 130},
                          {QStringLiteral("EndDate"), QStringLiteral("ترک کار"), 130},
                          {QStringLiteral("Hokm"), QStringLiteral("حکم"), 110}});
  // The field is looked up at each call, so the answer fits the query as it is then; -1 stands for
  // a list without an Active field.
  CalActive = new TIconColumn(DBGridList, TIconColumn::GrantImages(), [this](int row) {
    const int fi = ADOQList.FieldIndex(QStringLiteral("Active"));
    return fi < 0 ? -1 : ActiveImage(ADOQList.Value(row, fi));
  });
  // The column is found by its field name, so this has to follow SetColumns.
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("CalActive")), CalActive);
  PayrollStore::HideSearchAndPrint(this);

  // A child of the viewport, so that the rectangles from visualRect can be used as its geometry
  // without conversion. It takes no focus: a click leaves the keyboard in the grid, where the
  // Enter command works. It stays hidden until placeHokmButton finds a cell for it.
  btnHokm = new QPushButton(QStringLiteral("ثبت حکم"), DBGridList->viewport());
  btnHokm->setObjectName(QStringLiteral("btnHokm"));
  btnHokm->setFocusPolicy(Qt::NoFocus);
  btnHokm->hide();
  connect(btnHokm, &QPushButton::clicked, this, &TfrmPersonel::btnHokmClick);
  popHokm = KeyboardNav::addCommand(DBGridList, QStringLiteral("popHokm"), QStringLiteral("حکم های حقوقی"),
                                    {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut,
                                    [this] { btnHokmClick(); });
  // Puts the command at the top of the grid's menu; with an empty menu value(0) is null and the
  // action is simply appended.
  PopGrid->insertAction(PopGrid->actions().value(0), popHokm);

  // the button follows the selected row
  auto place = [this] { QTimer::singleShot(0, this, &TfrmPersonel::placeHokmButton); };
  // These signals cover a change of the current row, scrolling both ways, resized columns, and a
  // reloaded or rearranged model. The zero timer lets the grid finish its own handling first, so
  // the cell is measured at its new position; with the form as its context, it does not fire after
  // the form is gone.
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, place);
  connect(DBGridList->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
  connect(DBGridList->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  connect(DBGridList->horizontalHeader(), &QHeaderView::sectionResized, this, place);
  connect(DBGridList->Model(), &QAbstractItemModel::modelReset, this, place);
  connect(DBGridList->Model(), &QAbstractItemModel::layoutChanged, this, place);
  PayrollStore::SizeWindow(this, 1600, 1000);
}

int TfrmPersonel::ActiveImage(const QVariant& active) { return active.toInt() == 1 ? 1 : 0; }

void TfrmPersonel::SetHokmEnabled(bool enabled) {
  btnHokm->setEnabled(enabled);
  popHokm->setEnabled(enabled);
}

// The state of popHokm stands for both commands, so a direct call of this slot is also ignored
// while contracts cannot be opened. The cast is unchecked: the form must be created with a
// TPersonel as its owner.
void TfrmPersonel::btnHokmClick() {
  if (!popHokm->isEnabled()) return;
  static_cast<TPersonel*>(Entity())->Show_Hokms();
}

void TfrmPersonel::placeHokmButton() {
  const int column = DBGridList->Model()->columnOfField(QStringLiteral("Hokm"));
  const int row = DBGridList->CurrentViewRow();
  // Without a current row or a "Hokm" column the cell is an empty, invalid rectangle.
  const QRect cell = row < 0 || column < 0 ? QRect() : DBGridList->visualRect(DBGridList->model()->index(row, column));
  // a pixel beyond the cell on each side, never beyond the grid's edge; a
  // cell scrolled out of sight has no button
  const QRect place = cell.adjusted(-1, -1, 1, 1).intersected(DBGridList->viewport()->rect());
  // Both tests are needed. An invalid cell grown by a pixel on each side becomes a 2 x 2 square at
  // (-1, -1), which still overlaps the viewport in one pixel, so place alone would show a tiny
  // button in the corner. A cell scrolled away is valid, but its place is empty.
  if (!cell.isValid() || place.isEmpty()) {
    btnHokm->hide();
    return;
  }
  btnHokm->setGeometry(place);
  btnHokm->show();
}

// A new size can move or clip the cell without any of the grid's signals; the placing waits until
// the layout has followed the resize.
void TfrmPersonel::resizeEvent(QResizeEvent* e) {
  TfrmBaseEntity::resizeEvent(e);
  QTimer::singleShot(0, this, &TfrmPersonel::placeHokmButton);
}

// Cell positions measured before the window is shown may not be final, so the button is placed
// again once the pending events are done.
void TfrmPersonel::showEvent(QShowEvent* e) {
  TfrmBaseEntity::showEvent(e);
  QTimer::singleShot(0, this, &TfrmPersonel::placeHokmButton);
}
