/*
 * Builds the window that sums up one account and wires it to its controller. The constructor does
 * nearly all the work: it makes the boxes empty and read-only, lays them out and ties buttons and
 * shortcuts to controller methods. No query runs and no figure is computed here, so the boxes stay
 * blank until other code fills the public fields. Each user action except closing goes through
 * m_c, which is used without a null test, so the controller must be valid for as long as the
 * window can take input.
 */
#include "turnover/TfrmKarkardHesab.h"
#include "common/LedgerUi.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "turnover/TKarkardHesab.h"

namespace {

// The object name repeats the member's name, so a box can be found with findChild; keep the two in
// step when renaming. NoFocus keeps Tab and mouse clicks from landing on a box that can't be
// edited.
QLineEdit* box(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignCenter);
  e->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15, true));
  return e;
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  return l;
}

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
// of them. Both flags are switched off so that a stray Enter opens or prints nothing.
QPushButton* button(QWidget* parent, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setMinimumHeight(34);
  b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  return b;
}

}  // namespace

TfrmKarkardHesab::TfrmKarkardHesab(TKarkardHesab* controller, QWidget* parent) : QDialog(parent), m_c(controller) {
  // With right-to-left layout, column 0 of the grids below and the first button of the row appear
  // at the right edge.
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("کارکرد حساب"));
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);

  pnlHeader = LedgerUi::TitlePanel(this, QStringLiteral("کارکرد حساب"), QColor(0x00, 0x80, 0xC0));
  main->addWidget(pnlHeader);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 6, 6, 0);
  btnAccountCard = button(this, QStringLiteral("کارت حساب"));
  btnKardex = button(this, QStringLiteral("کاردکس شخص"));
  btnRizGardesh = button(this, QStringLiteral("ریز گردش حساب"));
  btnPrint = button(this, QStringLiteral(" چاپ کارکرد"));
  btnCheckList = button(this, QStringLiteral("لیست چکها"));
  for (QPushButton* b : {btnAccountCard, btnKardex, btnRizGardesh, btnPrint, btnCheckList}) buttons->addWidget(b);
  // the party's goods card comes with the stock cards; the check list with the treasury
  btnKardex->setVisible(TKarkardHesab::KardexPersonOffered());
  // The test asks whether a hook is set, not what it returns. It runs once, during construction,
  // so a hook installed later does not bring the button into an open window.
  btnCheckList->setVisible(bool(TKarkardHesab::ShowCheckListHook));
  main->addLayout(buttons);

  auto* body = new QGridLayout;
  body->setContentsMargins(8, 8, 8, 8);
  body->setHorizontalSpacing(8);
  body->setVerticalSpacing(6);
  // Takes the addresses of the member pointers because the members have no value yet; the lambda
  // creates both boxes and stores them through co and pr. The fields are therefore usable only
  // after their checkPanel call has run.
  auto checkPanel = [this](const QString& title, QLineEdit** co, QLineEdit** pr, const char* nCo, const char* nPr) {
    auto* g = new QGroupBox(title, this);
    g->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    auto* l = new QGridLayout(g);
    *co = box(g, nCo);
    *pr = box(g, nPr);
    l->addWidget(caption(g, QStringLiteral(" تعداد:")), 0, 0);
    l->addWidget(*co, 0, 1);
    l->addWidget(caption(g, QStringLiteral(" مبلغ:")), 1, 0);
    l->addWidget(*pr, 1, 1);
    return g;
  };
  body->addWidget(checkPanel(QStringLiteral(" چک دریافتنی"), &edChkDaryaftani_Co, &edChkDaryaftani_Pr,
                             "edChkDaryaftani_Co", "edChkDaryaftani_Pr"), 0, 0);
  body->addWidget(checkPanel(QStringLiteral(" چک وصول نشده"), &edChkVosolNashode_Co, &edChkVosolNashode_Pr,
                             "edChkVosolNashode_Co", "edChkVosolNashode_Pr"), 0, 1);
  body->addWidget(checkPanel(QStringLiteral(" چک واگذار شده وصول نشده"), &edChkVagozarShode_Co,
                             &edChkVagozarShode_Pr, "edChkVagozarShode_Co", "edChkVagozarShode_Pr"), 0, 2);
  body->addWidget(checkPanel(QStringLiteral(" چک برگشتنی"), &edChkBargashtani_Co, &edChkBargashtani_Pr,
                             "edChkBargashtani_Co", "edChkBargashtani_Pr"), 0, 3);

  auto* info = new QGridLayout;
  edHesabName = box(this, "edHesabName");
  edHesabCode = box(this, "edHesabCode");
  edMandeType = box(this, "edMandeType");
  edMondeh = box(this, "edMondeh");
  edCredit = box(this, "edCredit");
  edProfit = box(this, "edProfit");
  edMondeCredit = box(this, "edMondeCredit");
  edMobile = box(this, "edMobile");
  edTelephone = box(this, "edTelephone");
  edAddress = box(this, "edAddress");
  // The last box of each line carries row++, so the counter moves on once the line is complete.
  // For example, the name and code boxes share row 0, then edHesabCode raises row to 1 for the
  // balance line, and edProfit raises it to 2. A box added at the end of a line must take over the
  // increment, or the following line lands on top of it.
  int row = 0;
  info->addWidget(caption(this, QStringLiteral(" نام حساب:")), row, 0);
  info->addWidget(edHesabName, row, 1, 1, 3);
  info->addWidget(caption(this, QStringLiteral(" کد حساب:")), row, 4);
  info->addWidget(edHesabCode, row++, 5);
  info->addWidget(caption(this, QStringLiteral(" مانده حساب:")), row, 0);
  info->addWidget(edMandeType, row, 1);
  info->addWidget(edMondeh, row, 2);
  info->addWidget(caption(this, QStringLiteral(" سقف اعتبار:")), row, 3);
  info->addWidget(edCredit, row, 4);
  info->addWidget(caption(this, QStringLiteral("مبلغ سود:")), row, 5);
  info->addWidget(edProfit, row++, 6);
  info->addWidget(caption(this, QStringLiteral("مانده اعتبار:")), row, 0);
  info->addWidget(edMondeCredit, row++, 1, 1, 2);
  info->addWidget(caption(this, QStringLiteral(" موبایل:")), row, 0);
  info->addWidget(edMobile, row, 1, 1, 2);
  info->addWidget(caption(this, QStringLiteral(" شماره تلفن:")), row, 3);
  info->addWidget(edTelephone, row++, 4, 1, 3);
  info->addWidget(caption(this, QStringLiteral(" آدرس:")), row, 0);
  info->addWidget(edAddress, row++, 1, 1, 6);
  // Spans four columns so that the account block lies under the four check panels of row 0; a
  // fifth panel would need a wider span.
  body->addLayout(info, 1, 0, 1, 4);
  main->addLayout(body);
  // Takes up the spare height, so enlarging the window does not pull the rows apart.
  main->addStretch(1);

  // The callbacks capture the window and read m_c when they fire, not when they are registered.
  auto cmd = [this](const char* name, const QString& text, QList<QKeySequence> keys, std::function<void()> fn) {
    return KeyboardNav::addCommand(this, QString::fromLatin1(name), text, keys, Qt::WindowShortcut, fn);
  };
  popRizGardesh = cmd("popRizGardesh", QStringLiteral("ریزگردش حساب"), {QKeySequence(Qt::SHIFT | Qt::Key_F2)},
                      [this] { m_c->Button_ShowRizGardesh(); });
  popAccountCard = cmd("popAccountCard", QStringLiteral("کارت حساب"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                       [this] { m_c->Button_ShowAccountCard(); });
  // beside their buttons; each does nothing while its feature is not installed
  popKardex = cmd("popKardex", QStringLiteral("کاردکس شخص"), {QKeySequence(Qt::SHIFT | Qt::Key_F4)},
                  [this] { m_c->Button_ShowKardexPersion(); });
  popCheckList = cmd("popCheckList", QStringLiteral("لیست چک ها"), {QKeySequence(Qt::SHIFT | Qt::Key_F5)},
                     [this] { m_c->Button_ShowCheckList(); });
  popFilter = cmd("popFilter", QStringLiteral("فیلتر کردن"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                  [this] { m_c->Pop_ShowFilter(); });
  // Printing and designing share one controller method: true is passed for printing the report,
  // false for opening its design.
  popPrint = cmd("popPrint", QStringLiteral("چاپ گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                 [this] { m_c->Pop_Print(true); });
  popDesign = cmd("popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                  [this] { m_c->Pop_Print(false); });
  popExit = cmd("popExit", QStringLiteral("خروج"), {QKeySequence(Qt::Key_Escape)}, [this] { close(); });
  // Buttons call the same controller methods as the shortcuts above, so a change in the controller
  // reaches both routes. Filter and design have no button and are offered as commands alone.
  connect(btnRizGardesh, &QPushButton::clicked, this, [this] { m_c->Button_ShowRizGardesh(); });
  connect(btnAccountCard, &QPushButton::clicked, this, [this] { m_c->Button_ShowAccountCard(); });
  connect(btnKardex, &QPushButton::clicked, this, [this] { m_c->Button_ShowKardexPersion(); });
  connect(btnCheckList, &QPushButton::clicked, this, [this] { m_c->Button_ShowCheckList(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { m_c->Pop_Print(true); });
  resize(1000, 520);
}

// Works on a copy because palette() returns a const reference; the colours take effect when the
// copy is set back. Base is the role a line edit fills its background with. No colour group is
// named, so the active, inactive and disabled states get the same colours. It is static and
// touches nothing but the given box, which must not be null.
void TfrmKarkardHesab::Paint(QLineEdit* e, const QColor& background, const QColor& text) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, background);
  p.setColor(QPalette::Text, text);
  e->setPalette(p);
}
