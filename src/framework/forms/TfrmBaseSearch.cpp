/*
 * Builds a borderless pop-up around ADOQList and turns keys and clicks into a choice or a cancel.
 * OpenList fills the query and refreshes the grid bound to it; a change in the search box reaches
 * edSearchChange, where a descendant can narrow the list. Choosing goes through popSelectClick and
 * cancelling through popCloseClick, and both set bResult before the dialog closes. Showing the
 * dialog runs FormShow, which clears bResult, so a caller reads it after closing and before the
 * next show.
 */
#include "forms/TfrmBaseSearch.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/WindowLook.h"

TfrmBaseSearch::TfrmBaseSearch(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setLayoutDirection(Qt::RightToLeft);
  // Only a starting width: ensureTitle widens the window at show when the title needs more, so a
  // title 200 pixels wide asks for 200 * 5 / 4 + 160 = 410.
  resize(350, 335);
  FormStyle::setBackground(this, QColor(0xC0, 0xC0, 0xC0));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);

  pnlHeader = new QLabel(QStringLiteral("جستجوی "), this);
  // WindowLook::ensureTitle finds the header by this object name and titles an untitled window
  // with its text.
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(43);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(pnlHeader, QApplication::palette().color(QPalette::Highlight));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));

  DBGridSearch = new TDBGrid(this);
  DBGridSearch->setObjectName(QStringLiteral("DBGridSearch"));
  DBGridSearch->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridSearch->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  {
    QPalette p = DBGridSearch->palette();
    p.setColor(QPalette::Base, QColor(0xF7, 0xF7, 0xEE));
    DBGridSearch->setPalette(p);
  }
  DBGridSearch->SetDataSet(&ADOQList);
  DBGridSearch->SetRowColors(QColor(0xB8, 0xE4, 0xF5), QColor(0xEC, 0xF8, 0xFD));
  DBGridSearch->SetSelectedColors(QColor(0x2C, 0x9D, 0xF8), QColor(Qt::white));
  // The call goes through the virtual method at drawing time, so a descendant's override is used
  // although the styler is set in the base constructor.
  DBGridSearch->Model()->setCellStyler([this](int v, int d, int c, TCellStyle& st) {
    DBGridSearchDrawColumnCell(v, d, c, st);
  });

  pnlFooter = new QWidget(this);
  lblSearch = new QLabel(QStringLiteral(" جستجو:"), pnlFooter);
  edSearch = new TEditBox(pnlFooter);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  {
    QPalette p = edSearch->palette();
    p.setColor(QPalette::Base, QColor(Qt::white));
    edSearch->setPalette(p);
  }
  btnOK = new QPushButton(pnlFooter);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setFlat(true);
  btnOK->setFixedSize(45, 35);
  btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  // Without a focus policy, a click on the button leaves the keyboard focus where it was.
  btnOK->setFocusPolicy(Qt::NoFocus);
  auto* footer = new QHBoxLayout(pnlFooter);
  footer->setContentsMargins(4, 4, 4, 4);
  footer->addWidget(lblSearch);
  footer->addWidget(edSearch, 1);
  footer->addWidget(btnOK);

  layout->addWidget(pnlHeader);
  layout->addWidget(DBGridSearch, 1);
  layout->addWidget(pnlFooter);

  popSelect = KeyboardNav::addCommand(this, QStringLiteral("popSelect"), QStringLiteral("انتخاب"),
                                      {Qt::Key_Return, Qt::Key_Enter}, Qt::WindowShortcut,
                                      [this] { popSelectClick(); });
  N1 = KeyboardNav::addCommand(this, QStringLiteral("N1"), QStringLiteral("جستجو"), {Qt::Key_F3},
                               Qt::WindowShortcut, [this] { edSearch->setFocus(); });
  popClose = KeyboardNav::addCommand(this, QStringLiteral("popClose"), QStringLiteral("انصراف"),
                                     {Qt::Key_Escape}, Qt::WindowShortcut, [this] { popCloseClick(); });

  connect(btnOK, &QPushButton::clicked, this, [this] { popSelectClick(); });
  connect(DBGridSearch, &QAbstractItemView::doubleClicked, this, [this] { popSelectClick(); });
  connect(DBGridSearch, &TDBGrid::TitleClick, this, &TfrmBaseSearch::DBGridSearchTitleClick);
  connect(edSearch, &TEditBox::OnRealChange, this, [this] { edSearchChange(); });
  KeyboardNav::linkTypeAhead(DBGridSearch, edSearch);
  KeyboardNav::linkSearchArrows(edSearch, DBGridSearch);
  // Enter chooses here, so it does not move the focus
  KeyboardNav::install(this, KeyboardNav::SelectAllOnFocus | KeyboardNav::NoDefaultButtons);
}

// One value for every search pop-up, kept until the program ends; it is returned by reference so
// that sorting can update it.
int& TfrmBaseSearch::MarkedColumn() {
  static int marked = 0;
  return marked;
}

void TfrmBaseSearch::DBGridSearchTitleClick(int column) { DBGridSearch->SortByTitle(column, MarkedColumn()); }

void TfrmBaseSearch::DBGridSearchDrawColumnCell(int, int, int, TCellStyle&) {}

void TfrmBaseSearch::OpenList(const QString& sql, const SqlParams& params) {
  DMMain->MainADOFun.FillADOQuery(ADOQList, sql, DMMain->MainADOConnection, params);
  DBGridSearch->RefreshData();
}

// bResult is set before accept(), so whatever runs on closing already sees it. Nothing here closes
// ADOQList, which lets descendants read the row after this call.
void TfrmBaseSearch::popSelectClick() {
  bResult = true;
  accept();
}

void TfrmBaseSearch::popCloseClick() {
  bResult = false;
  reject();
}

// Clearing bResult here keeps a reused dialog from reporting its previous choice, also when it is
// closed without popCloseClick.
void TfrmBaseSearch::FormShow() {
  edSearch->setFocus();
  bResult = false;
}

void TfrmBaseSearch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  WindowLook::ensureTitle(this);
  // A spontaneous show comes from the window system, such as a restore after minimizing; skipping
  // it keeps the focus and the list as the user left them.
  if (!e->spontaneous()) FormShow();
}
