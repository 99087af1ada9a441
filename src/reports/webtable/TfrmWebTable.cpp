#include "webtable/TfrmWebTable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "core/Exceptions.h"
#include "forms/FormStyle.h"
#include "gui/TGUI.h"
#include "gui/WebViews.h"
#include "webtable/TWebTable.h"

TfrmWebTable::TfrmWebTable(TWebTable* AOwner, QWidget* parent) : TfrmBaseTolvane(parent), m_owner(AOwner) {
  setObjectName(QStringLiteral("frmWebTable"));
  setWindowTitle(QStringLiteral("چاپ گزارش"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(1200, 800);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  pnlMain = new QFrame(this);
  auto* main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  // the page reads nothing but itself: local files yes, the network no
  EdgeBrowser = WebViews::Make(pnlMain);
  if (EdgeBrowser) main->addWidget(EdgeBrowser);
  root->addWidget(pnlMain, 1);

  pnlFooter = new QFrame(this);
  pnlFooter->setFixedHeight(56);
  FormStyle::setBackground(pnlFooter, QColor(0xE1, 0xEC, 0xF4));
  auto* foot = new QHBoxLayout(pnlFooter);
  btnPrint = new QPushButton(QStringLiteral("چاپ گزارش"), pnlFooter);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnPrint->setAutoDefault(false);
  btnPrint->setMinimumSize(140, 40);
  btnPrint->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 18));
  foot->addWidget(btnPrint);
  foot->addStretch(1);
  root->addWidget(pnlFooter);

  connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  if (EdgeBrowser)
    connect(EdgeBrowser, &QWebEngineView::printRequested, this,
            [this] { WebTableUi::printer().print(EdgeBrowser, this); });
}

void TfrmWebTable::FormShow() {
  TfrmBaseTolvane::FormShow();
  if (FIsShowen) return;
  FIsShowen = true;
  // after the window is on screen, so the please-wait window stands over it
  QTimer::singleShot(0, this, [this] {
    // no browser here: the user has been told, back to the report
    if (!EdgeBrowser) {
      close();
      return;
    }
    if (!m_owner) return;
    try {
      m_owner->CreateTable();
    } catch (const EConnectionLost&) {
      throw;
    } catch (const Exception& e) {
      // no page to show: say why and go back to the report
      TGUI().Alarm(QStringLiteral("در هنگام ساختن صفحه چاپ خطایی رخ داد: ") + e.message(), ErrorMsg);
      close();
    }
  });
}

void TfrmWebTable::btnPrintClick() {
  if (EdgeBrowser) EdgeBrowser->page()->runJavaScript(QStringLiteral("window.print();"));
}
