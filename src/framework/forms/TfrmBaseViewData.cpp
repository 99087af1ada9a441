/*
 * Lays out a list window from top to bottom and binds its grid to ADOQList. Rows arrive either
 * through OpenList, which runs the SQL and refreshes the grid, or from a descendant that fills
 * ADOQList itself and then calls RefreshList. Search box changes, cell drawing and showing the
 * window are passed to virtual methods that do nothing here, so descendants supply the filtering,
 * colours and first load.
 */
#include "forms/TfrmBaseViewData.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/WindowLook.h"

TfrmBaseViewData::TfrmBaseViewData(QWidget* parent) : QDialog(parent) {
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel2 = new QWidget(this);
  Panel2->setFixedHeight(41);
  // A hidden widget takes no room in the layout, so this bar and Panel3 leave no gap until a
  // descendant shows them.
  Panel2->hide();
  pnlHeader = new QLabel(QStringLiteral("فرم نمایش اطلـاعات"), this);
  // ensureTitle looks for this object name; a descendant's caption has to be set before the show
  // to become the window's title.
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(41);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(pnlHeader, QColor(Qt::gray));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Panel3 = new QWidget(this);
  Panel3->setFixedHeight(41);
  Panel3->hide();

  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridList->SetDataSet(&ADOQList);
  DBGridList->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  DBGridList->Model()->setCellStyler([this](int v, int d, int c, TCellStyle& st) {
    DBGridListDrawColumnCell(v, d, c, st);
  });

  Panel1 = new QWidget(this);
  Panel1->setFixedHeight(53);
  FormStyle::setBackground(Panel1, QColor(0xC0, 0xC0, 0xC0));
  edSearch = new TEditBox(Panel1);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(200);
  edSearch->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  // Grey lasts until the box is first entered; the OnRealEnter handler below turns the text black,
  // and nothing here turns it back.
  FormStyle::setTextColor(edSearch, QColor(Qt::gray));
  auto* footer = new QHBoxLayout(Panel1);
  footer->addWidget(edSearch);
  footer->addStretch(1);

  StatusBar1 = new QStatusBar(this);

  layout->addWidget(Panel2);
  layout->addWidget(pnlHeader);
  layout->addWidget(Panel3);
  layout->addWidget(DBGridList, 1);
  layout->addWidget(Panel1);
  layout->addWidget(StatusBar1);

  PopupMain = new QMenu(this);
  // close() on a visible QDialog ends in reject(), so Esc and the title bar's button take the same
  // path.
  popExit = KeyboardNav::addCommand(this, QStringLiteral("popExit"), QStringLiteral("Exit"),
                                    {Qt::Key_Escape}, Qt::WindowShortcut, [this] { close(); });
  popSearch = KeyboardNav::addCommand(this, QStringLiteral("popSearch"), QStringLiteral("جستجو"),
                                      {Qt::Key_F3}, Qt::WindowShortcut, [this] { edSearch->setFocus(); });
  PopupMain->addAction(popSearch);
  // With this policy the grid emits a signal instead of handling the menu itself. A scroll area
  // reports the point in viewport coordinates, hence the mapping through viewport() and not the
  // grid.
  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMain->popup(DBGridList->viewport()->mapToGlobal(p)); });

  connect(DBGridList, &TDBGrid::TitleClick, this, &TfrmBaseViewData::DBGridListTitleClick);
  // entering the search box starts a new search
  connect(edSearch, &TEditBox::OnRealEnter, this, [this] {
    edSearch->clear();
    FormStyle::setTextColor(edSearch, QColor(Qt::black));
  });
  connect(edSearch, &TEditBox::OnRealChange, this, [this] { edSearchChange(); });
  KeyboardNav::linkSearchArrows(edSearch, DBGridList);
  KeyboardNav::install(this);
}

// Separate from the search pop-ups' value of the same name, so sorting in one kind of window
// leaves the other's column alone.
int& TfrmBaseViewData::MarkedColumn() {
  static int marked = 0;
  return marked;
}

void TfrmBaseViewData::DBGridListTitleClick(int column) {
  DBGridList->SortByTitle(column, MarkedColumn(), /*requireRows=*/true);
}

void TfrmBaseViewData::DBGridListDrawColumnCell(int, int, int, TCellStyle&) {}

void TfrmBaseViewData::OpenList(const QString& sql, const SqlParams& params) {
  // The query is filled first because the refresh shows what ADOQList holds at that moment.
  DMMain->MainADOFun.FillADOQuery(ADOQList, sql, DMMain->MainADOConnection, params);
  DBGridList->RefreshData();
}

void TfrmBaseViewData::RefreshList(bool keepRow) { DBGridList->RefreshData(keepRow); }

void TfrmBaseViewData::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  WindowLook::ensureTitle(this);
  // FormShow is skipped when the window system shows the window again, so restoring a minimized
  // list does not repeat a descendant's loading.
  if (!e->spontaneous()) FormShow();
}
